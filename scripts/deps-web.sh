#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need: clang for wasm32-wasi
# (WASI's libc and libc++, the compiler runtime, lld) and Chromium for the headless tests.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  clang lld wasi-libc libc++-dev-wasm32 libclang-rt-14-dev-wasm32
  nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "orvane: missing packages for the web build: ${missing[*]}; run 'sudo make deps-web' or install them with apt-get" >&2
  exit 1
fi
echo "orvane: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
