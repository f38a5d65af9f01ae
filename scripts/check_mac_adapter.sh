#!/usr/bin/env bash
# Compiles the macOS screen-saver view (host/mac/*.mm) on Linux, as
# Objective-C++ with ARC and the project's warnings as errors, against GNUstep's Foundation
# and AppKit headers plus our declarations of the Apple-only API in host/mac/check/. It checks
# selectors, argument types, ARC bridging and C++20 rules; it cannot check behaviour, nor the
# Apple headers themselves, so the bundle still has to be built on a Mac.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang >/dev/null || ! command -v gnustep-config >/dev/null; then
  echo "orvane: clang or GNUstep's headers are missing; run 'make deps'" >&2
  exit 2
fi
# Debian's GNUstep is built on GCC's Objective-C runtime, whose headers live with GCC's.
gcc_include=$(gcc -print-file-name=include)
gnustep_include=$(gnustep-config --variable=GNUSTEP_SYSTEM_HEADERS)

# -Wundeclared-selector: a misspelt @selector(...) otherwise compiles and fails only when
# AppKit sends it. -fobjc-runtime: ARC needs a modern runtime's rules (nothing is linked, so which one does not
# matter beyond that). The declarations first, then GNUstep's and GCC's headers, all as system
# headers (they use extensions such as #include_next); the project's own headers come from the
# source root.
clang -fsyntax-only -x objective-c++ -std=c++20 -fobjc-arc -fobjc-runtime=gnustep-2.0 \
  -Wall -Wextra -Wpedantic -Wundeclared-selector -Werror -ffp-contract=off -fno-fast-math \
  -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1 \
  -isystem host/mac/check -isystem "$gnustep_include" -isystem "$gcc_include" -I . \
  host/mac/*.mm
echo "orvane: the macOS adapter compiles against the checked API"
