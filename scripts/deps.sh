#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Orvane need.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libcairo2-dev libpng-dev libsdl2-dev libx11-dev libxext-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  ffmpeg xvfb x11-utils xdotool
  clang libclang-rt-14-dev libgnustep-gui-dev
  file  # CPack reads it to find the binaries dpkg-shlibdeps must scan (`make deb`)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "orvane: missing packages: ${missing[*]}; run 'sudo make deps' or install them with apt-get" >&2
  exit 1
fi
echo "orvane: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
