#!/usr/bin/env bash
# Orvane.scr and orvane.exe are static: they import only DLLs every Windows has, none of ours
# or of MinGW's (libstdc++, libgcc, winpthread, zlib, cairo...). Status 77 (skipped) when the
# Windows build is not there.
set -euo pipefail
build=${1:?usage: imports_test.sh WINDOWS_BUILD}
programs=("$build/host/windows/Orvane.scr" "$build/app/windows/orvane.exe")
for program in "${programs[@]}"; do
  [ -f "$program" ] || { echo "skipped: $program is not built (make windows)"; exit 77; }
done
system='^(kernel32|user32|gdi32|advapi32|msvcrt|bcrypt|msimg32|shell32|ole32|comctl32|ntdll)\.dll$'
status=0
for program in "${programs[@]}"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$imports" ] || { echo "$program: no imports read"; status=1; }
  while read -r dll; do
    [ -z "$dll" ] && continue
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
      echo "$program imports $dll, which Windows does not have"
      status=1
    fi
  done <<<"$imports"
  echo "$(basename "$program"): $(echo $imports)"
done
exit $status
