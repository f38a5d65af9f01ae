#!/usr/bin/env bash
# Shared by deps.sh and deps-web.sh: installs the packages in "${packages[@]}" that are missing,
# with apt-get as root, or names them and fails. `make_target` is the make target that installs them.
install_missing() {
  local make_target=$1
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if [ "$(id -u)" -ne 0 ]; then
    echo "orvane: missing packages: ${missing[*]}; run 'sudo make $make_target' or install them with apt-get" >&2
    exit 1
  fi
  echo "orvane: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # One install at a time: builds started side by side would otherwise fail on apt's locks.
  (
    flock 9
    apt-get update -qq
    apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
  ) 9>/var/lock/orvane-apt.lock
}

# The version of clang this release's `clang` package installs (14 on Debian 12, 19 on 13);
# empty when apt cannot tell.
clang_default_version() {
  # A fresh system (a container) has no package lists yet to ask.
  if ! apt-cache show clang >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    (flock 9 && apt-get update -qq) 9>/var/lock/orvane-apt.lock >&2
  fi
  apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
}

# clang_versioned_package NAME [SUFFIX]: the package of an LLVM part (lld, llvm, libc++ -dev,
# ...) for the clang `clang` depends on, NAME-VERSION-SUFFIX (lld-14, libc++-14-dev), or else
# the release's unversioned alias for it, NAMESUFFIX (lld, libc++-dev). Their names carry
# clang's version, so a name fixed here would exist in one Debian release only.
clang_versioned_package() {
  local name=$1 suffix=${2:-} version
  version=$(clang_default_version)
  if [ -n "$version" ] && apt-cache show "$name-$version$suffix" >/dev/null 2>&1; then
    echo "$name-$version$suffix"
  else
    echo "$name$suffix"
  fi
}

# clang's compiler runtime (sanitizers, libFuzzer; "-wasm32" as $1: WebAssembly's).
clang_runtime_package() {
  clang_versioned_package libclang-rt "-dev${1:-}"
}
