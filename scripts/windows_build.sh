#!/usr/bin/env bash
# `make windows`: installs the cross tools, builds static cairo, pixman and libpng once into
# BUILD/deps, then cross-compiles Orvane.scr and orvane.exe into BUILD.
#
#   scripts/windows_build.sh BUILD [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath -m "${1:?usage: windows_build.sh BUILD [JOBS]}")
jobs=${2:-$(nproc)}

bash "$here/deps-windows.sh"
JOBS=$jobs bash "$here/windows_deps.sh" "$build/deps"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/../host/windows/toolchain-mingw64.cmake" \
    -DORVANE_WINDOWS_PREFIX="$build/deps" -DORVANE_SAVER_ONLY=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" --target orvane_scr orvane_exe orvane_preview_parent orvane_installer
echo "orvane: built $build/host/windows/Orvane.scr, $build/app/windows/orvane.exe and the installer $(ls "$build"/Orvane-*-setup.exe)" >&2
