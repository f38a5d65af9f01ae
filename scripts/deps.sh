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
  libc++-14-dev libc++abi-14-dev gobjc++  # the saver's libraries on Apple's C++ library; its view run
  lld-14 llvm-14  # Mach-O fixtures for the bundle's library copying
  file  # CPack reads it to find the binaries dpkg-shlibdeps must scan (`make deb`)
)

source "$(dirname "$0")/install_missing.sh"
install_missing deps
