#!/usr/bin/env bash
# Installs what `make test` adds to scripts/deps.sh: GoogleTest, Google Benchmark and Boost for
# the suites, an X server and tools for the hosts' tests, clang with its sanitizer and fuzzer
# runtimes (`make test-sanitize`, `make fuzz`), clang-format (`make format-check`), GNUstep
# (`make check-mac`), and libc++ with GCC's Objective-C++ (`make check-libcxx`, the macOS
# view's run). Idempotent: does nothing when every package is already present.
set -euo pipefail
source "$(dirname "$0")/install_missing.sh"

packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  xvfb xdotool libxfixes-dev
  clang "$(clang_runtime_package)" clang-format
  libgnustep-gui-dev
  # the saver's libraries on Apple's C++ library; its view run
  "$(clang_versioned_package libc++ -dev)" "$(clang_versioned_package libc++abi -dev)" gobjc++
  # Mach-O fixtures for the bundle's library copying
  "$(clang_versioned_package lld)" "$(clang_versioned_package llvm)"
)
install_missing deps-test
