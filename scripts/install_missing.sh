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

# clang's compiler runtime (sanitizers, libFuzzer; "-wasm32" as $1: WebAssembly's) for the
# clang this release's `clang` package installs. Its package is named after clang's version
# (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on 13), so the name is the one apt
# offers for the clang `clang` depends on, or else the release's alias for it.
clang_runtime_package() {
  local suffix=${1:-} version
  # A fresh system (a container) has no package lists yet to ask.
  if ! apt-cache show clang >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    (flock 9 && apt-get update -qq) 9>/var/lock/orvane-apt.lock >&2
  fi
  version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  if [ -n "$version" ] && apt-cache show "libclang-rt-$version-dev$suffix" >/dev/null 2>&1; then
    echo "libclang-rt-$version-dev$suffix"
  else
    echo "libclang-rt-dev$suffix"
  fi
}
