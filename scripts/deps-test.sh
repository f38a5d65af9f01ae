#!/usr/bin/env bash
# Installs what `make test` adds to scripts/deps.sh: GoogleTest, Google Benchmark and Boost for
# the suites, an X server and tools for the hosts' tests, clang with its sanitizer and fuzzer
# runtimes (`make test-sanitize`, `make fuzz`), clang-format (`make format-check`) and GNUstep
# (`make check-mac`). Idempotent: does nothing when every package is already present.
set -euo pipefail
source "$(dirname "$0")/install_missing.sh"

packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  xvfb xdotool
  clang "$(clang_runtime_package)" clang-format
  libgnustep-gui-dev
)
install_missing deps-test
