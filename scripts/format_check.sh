#!/usr/bin/env bash
# Lists the tracked C++ files whose formatting drifts from the committed .clang-format and
# fails when there is any. Changes nothing; `make format` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "orvane: clang-format is missing; run 'make deps'" >&2
  exit 2
fi

drifted=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted but not yet committed
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || drifted+=("$file")
done < <(git ls-files -z -- '*.h' '*.cpp')

if [ ${#drifted[@]} -gt 0 ]; then
  echo "orvane: ${#drifted[@]} file(s) differ from .clang-format (run 'make format'):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  exit 1
fi
echo "orvane: formatting matches .clang-format"
