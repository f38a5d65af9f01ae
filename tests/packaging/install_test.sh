#!/usr/bin/env bash
# Installs the built tree twice, into a fresh prefix and, stripped, into a DESTDIR staging
# directory under prefix /usr (as the package is built), and checks that each install writes
# exactly the expected files, only under its root, with bin/orvane leading to the hack.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected="bin/orvane
libexec/xscreensaver/orvane
share/applications/screensavers/orvane.desktop
share/doc/orvane/changelog.gz
share/doc/orvane/copyright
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
if readelf -S "$scratch/stage/usr/libexec/xscreensaver/orvane" | grep -q '\.debug_info'; then
  fail "the stripped install kept debugging information"
fi
if readelf -S "$scratch/stage/usr/libexec/xscreensaver/orvane" | grep -q '\.comment'; then
  fail "the stripped install kept the compilers' .comment section"
fi
# The hack never uses SDL, so the package's command does not link it.
if readelf -d "$scratch/stage/usr/libexec/xscreensaver/orvane" | grep -q 'libSDL2'; then
  fail "the installed command links SDL2"
fi
# Hardened as Debian's hacks are: relocations read-only and bound at start-up.
readelf -d "$scratch/stage/usr/libexec/xscreensaver/orvane" | grep -q 'BIND_NOW' ||
  fail "the hack is not linked with -z now"
readelf -l "$scratch/stage/usr/libexec/xscreensaver/orvane" | grep -q 'GNU_RELRO' ||
  fail "the hack is not linked with -z relro"
echo "install_test: ok"
