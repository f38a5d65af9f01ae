#!/usr/bin/env bash
# Builds the libraries that go into Orvane.saver (the saver-only configuration) with clang and
# LLVM's libc++, the C++ library Apple ships, so a call that library lacks (floating-point
# from_chars, say) fails here rather than on a Mac. Debian's libc++ is older than Xcode's and
# carries no Apple availability markings, so this catches what is missing, not what a macOS
# version lacks. The hack's own parsers are built too: they must not need libstdc++ either.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-libcxx}

# libc++'s headers are found by clang itself, whichever version the release installs.
if ! command -v clang++ >/dev/null ||
  ! echo '#include <charconv>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
  echo "orvane: clang or libc++ is missing; run 'make deps-test'" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_SAVER_ONLY=ON \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++" -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
echo "orvane: the saver's libraries build with libc++"
