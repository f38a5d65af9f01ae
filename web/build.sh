#!/bin/sh
# Builds the page (orvane.wasm, orvane.js, index.html) into OUT/site, OUT defaulting to
# build/web, when the wasm32-wasi toolchain is installed; otherwise says so and does nothing,
# unless ORVANE_WEB_REQUIRED=1 (`make web`), which makes a missing toolchain an error.
set -eu
out=${1:-build/web}
cd "$(dirname "$0")/.."
builtins=$(clang++ --target=wasm32-wasi -print-libgcc-file-name 2>/dev/null || true)
if ! command -v wasm-ld >/dev/null || [ ! -f /usr/lib/wasm32-wasi/libc++.a ] ||
   [ -z "$builtins" ] || [ ! -f "$builtins" ]; then
  echo "orvane: no wasm32-wasi toolchain (scripts/deps-web.sh installs it); web build skipped" >&2
  [ "${ORVANE_WEB_REQUIRED:-0}" = 1 ] && exit 1
  exit 0
fi
exec make --no-print-directory -f web/wasm.mk OUT="$out" -j2
