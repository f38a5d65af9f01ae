#!/usr/bin/env bash
# Installs the built tree twice, into a fresh prefix and, stripped, into a DESTDIR staging
# directory under prefix /usr (as the package is built), and checks that each install writes
# exactly the expected files, only under its root, with bin/orvane leading to the hack, the
# hack a static launcher and the command it runs where the launcher looks for it.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected="bin/orvane
libexec/orvane/orvane
libexec/xscreensaver/orvane
share/applications/screensavers/orvane.desktop
share/doc/orvane/changelog.gz
share/doc/orvane/copyright
share/lintian/overrides/orvane
share/man/man6/orvane.6.gz
share/xscreensaver/config/orvane.xml"

fail() { echo "install_test: $*" >&2; exit 1; }

# check ROOT PREFIX LOG: everything cmake reported and everything on disk is under ROOT,
# and the tree under ROOT/PREFIX is the expected one.
check() {
  local root=$1 prefix=$2 log=$3
  local outside
  outside=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$log" | grep -v "^$root/" || true)
  [ -z "$outside" ] || fail "wrote outside $root: $outside"
  local found
  found=$(cd "$root$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$expected" ] || fail "under $root$prefix expected
$expected
but found
$found"
  [ -L "$root$prefix/bin/orvane" ] || fail "bin/orvane is not a link"
  [ "$(readlink -f "$root$prefix/bin/orvane")" = "$root$prefix/libexec/xscreensaver/orvane" ] ||
    fail "bin/orvane does not lead to the hack"
  [ -x "$root$prefix/libexec/xscreensaver/orvane" ] || fail "the hack is not executable"
  # Through the link and the launcher to the installed command, wherever the tree was put:
  # it runs, and without the command the launcher names where it looked.
  local tree said
  tree=$(readlink -f "$root$prefix")
  said=$("$root$prefix/bin/orvane" --version) || fail "bin/orvane --version failed"
  [ "$said" = "$("$build/app/x11/orvane" --version)" ] || fail "bin/orvane --version said: $said"
  mv "$tree/libexec/orvane/orvane" "$tree/libexec/orvane/away"
  said=$("$root$prefix/bin/orvane" --version 2>&1) && fail "ran without its command"
  mv "$tree/libexec/orvane/away" "$tree/libexec/orvane/orvane"
  [ "$said" = "orvane: cannot start $tree/libexec/orvane/orvane: No such file or directory" ] ||
    fail "without its command, bin/orvane said: $said"
  gzip -t "$root$prefix/share/man/man6/orvane.6.gz" || fail "the manual page is not gzip"
}

# The packager's command: the install script refuses absolute destinations by default.
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/prefix.log" ||
  fail "cmake --install --prefix failed: $(cat "$scratch/prefix.log")"
check "$scratch/prefix" "" "$scratch/prefix.log"

# The install script as CPack runs it: DESTDIR, an absolute prefix, stripped, and the
# absolute-destination check asked for explicitly.
DESTDIR="$scratch/stage" cmake -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION=ON -DCMAKE_INSTALL_DO_STRIP=1 \
  -P "$build/cmake_install.cmake" >"$scratch/stage.log" ||
  fail "install with DESTDIR failed: $(cat "$scratch/stage.log")"
check "$scratch/stage" /usr "$scratch/stage.log"
launcher=$scratch/stage/usr/libexec/xscreensaver/orvane
command=$scratch/stage/usr/libexec/orvane/orvane
for binary in "$launcher" "$command"; do
  if readelf -S "$binary" | grep -q '\.debug_info'; then
    fail "the stripped install kept debugging information in $binary"
  fi
  if readelf -S "$binary" | grep -q '\.comment'; then
    fail "the stripped install kept the compilers' .comment section in $binary"
  fi
done
# The launcher is linked statically: no dynamic loader runs before it holds the stop signals.
if readelf -l "$launcher" | grep -q 'INTERP' || readelf -d "$launcher" | grep -q 'NEEDED'; then
  fail "the launcher is dynamically linked"
fi
# The hack never uses SDL, so the package's command does not link it.
if readelf -d "$command" | grep -q 'libSDL2'; then
  fail "the installed command links SDL2"
fi
# Hardened as Debian's hacks are: relocations read-only and bound at start-up, and a
# position-independent launcher.
for binary in "$launcher" "$command"; do
  readelf -d "$binary" | grep -q 'BIND_NOW' || fail "$binary is not linked with -z now"
  readelf -l "$binary" | grep -q 'GNU_RELRO' || fail "$binary is not linked with -z relro"
done
readelf -h "$launcher" | grep -q 'DYN' || fail "the launcher is not position-independent"
echo "install_test: ok"
