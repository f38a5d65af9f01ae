#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build and its Wine tests need: the MinGW-w64
# cross compiler (posix threads, for std::thread), zlib for it, meson and ninja for pixman and
# cairo, dpkg-dev to unpack Debian's source packages with their patches, Wine to run the
# results, NSIS for the installer, and Xvfb with xdotool for the screen-saver tests.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  meson ninja-build pkg-config cmake dpkg-dev
  wine wine64 nsis
  xvfb x11-utils xdotool
)

source "$(dirname "$0")/install_missing.sh"
install_missing windows
