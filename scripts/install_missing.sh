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
