#!/usr/bin/env bash
# Builds static cairo, pixman and libpng for x86_64-w64-mingw32 into PREFIX, from Debian's own
# source packages with Debian's patches, so the Windows build draws with the library Linux
# draws with. Debian ships no MinGW builds of them.
#
#   scripts/windows_deps.sh PREFIX
#
# A finished prefix (PREFIX/.complete naming the same versions) is reused as it is. Sources come
# through a private deb-src list and apt state under PREFIX.work/, so the system's sources and
# package lists are never touched. Every file is checked against its .dsc's SHA-256 sums.
set -euo pipefail

prefix=$(realpath -m "${1:?usage: windows_deps.sh PREFIX}")
here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
# The versions Debian 12's libcairo2, libpixman-1-0 and libpng16-16 are built from.
sources=(pixman=0.42.2-1 cairo=1.16.0-7 libpng1.6)
stamp="$prefix/.complete"
want="pixman 0.42.2 cairo 1.16.0 libpng 1.6.39"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

jobs=${JOBS:-$(nproc)}
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/src" "$prefix"

# deb-src lines for the mirrors the system's own sources name (deb822 or one-line form).
list="$work/sources.list"
{
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      /^Types:/ { deb = / deb( |$)/ }
      /^URIs:/ { uris = $0; sub(/^URIs: */, "", uris) }
      /^Suites:/ { suites = $0; sub(/^Suites: */, "", suites) }
      /^Components:/ { comps = $0; sub(/^Components: */, "", comps) }
      /^$/ { emit() }
      END { emit() }
      function emit(  n, s, i) {
        if (deb && uris != "" && suites != "") {
          n = split(suites, s, " ")
          for (i = 1; i <= n; i++) print "deb-src " uris " " s[i] " " comps
        }
        deb = 0; uris = ""; suites = ""; comps = ""
      }' "$f"
  done
} | grep -v 'packages.cloud.google.com\|nodesource' | sort -u >"$list"
if ! grep -q . "$list"; then
  echo "orvane: no Debian mirror in /etc/apt/sources.list*" >&2
  exit 1
fi

apt_private=(-o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- -o Dir::State::Lists="$work/lists")
echo "orvane: fetching ${sources[*]} (Debian source packages)" >&2
apt-get -qq "${apt_private[@]}" update
cd "$work/src"
for name in "${sources[@]}"; do
  # A mirror may no longer serve a package's Debian diff; what arrived is checked below.
  apt-get -qq "${apt_private[@]}" source --download-only "$name" >/dev/null 2>"$work/apt-$name.log" ||
    echo "orvane: apt-get source $name: $(grep -m1 '^E:' "$work/apt-$name.log" || true)" >&2
done

# Checks each file a .dsc lists against its SHA-256 line; prints the names that are missing.
verify() {
  local dsc=$1 missing=()
  while read -r sum size file; do
    if [ ! -f "$file" ]; then
      missing+=("$file")
      continue
    fi
    if [ "$(sha256sum "$file" | cut -d' ' -f1)" != "$sum" ]; then
      echo "orvane: $file does not match the SHA-256 in $dsc" >&2
      exit 1
    fi
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) \([0-9]*\) \(.*\)/\1 \2 \3/p' "$dsc")
  echo "${missing[@]}"
}

# Unpacks a source package with Debian's patches applied (dpkg-source checks the sums again).
# When the mirror lacks the Debian part but the upstream tarball is there, that is unpacked
# alone, and said.
unpack() {
  local package=$1 dir=$2 dsc missing
  dsc=$(ls "${package}"_*.dsc 2>/dev/null | head -1)
  if [ -z "$dsc" ]; then
    echo "orvane: could not fetch the source package $package" >&2
    exit 1
  fi
  missing=$(verify "$dsc")
  if [ -z "$missing" ]; then
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  else
    local orig
    orig=$(ls "${package}"_*.orig.tar.* 2>/dev/null | head -1)
    if [ -z "$orig" ] || [[ $missing == *orig* ]]; then
      echo "orvane: $package: the mirror did not serve $missing" >&2
      exit 1
    fi
    echo "orvane: $package: the mirror did not serve $missing; building the upstream source alone" >&2
    mkdir -p "$dir"
    tar -xf "$orig" -C "$dir" --strip-components=1
  fi
}

unpack pixman pixman
unpack cairo cairo
unpack libpng1.6 libpng

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
# Cairo is built with _FORTIFY_SOURCE, whose checks live in libssp.
flags="-O2 -ffp-contract=off"

# zlib comes from Debian's libz-mingw-w64-dev, which has no pkg-config file. Its archive is
# copied beside the others: found there, -lz can never mean the DLL's import library.
mkdir -p "$prefix/lib/pkgconfig"
cp "/usr/$host/lib/libz.a" "$prefix/lib/"
cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
libdir=$prefix/lib
Name: zlib
Description: zlib from libz-mingw-w64-dev
Version: 1.2.13
Libs: -L\${libdir} -lz
Cflags:
EOF

echo "orvane: building pixman" >&2
cat >"$work/cross.ini" <<EOF
[binaries]
c = '$host-gcc-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkg-config = 'pkg-config'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
(
  cd "$work/src/pixman"
  CFLAGS="$flags" meson setup build --cross-file "$work/cross.ini" --prefix "$prefix" \
    --default-library=static --buildtype=plain -Dgtk=disabled -Dlibpng=disabled \
    -Dtests=disabled -Dopenmp=disabled >"$work/pixman.log"
  ninja -C build -j "$jobs" install >>"$work/pixman.log"
)

echo "orvane: building libpng" >&2
(
  cd "$work/src/libpng"
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$here/../host/windows/toolchain-mingw64.cmake" \
    -DORVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$flags" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="/usr/$host/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$host/include" \
    >"$work/libpng.log"
  cmake --build build -j "$jobs" --target install >>"$work/libpng.log"
)

echo "orvane: building cairo" >&2
(
  cd "$work/src/cairo"
  # Debian's patches to configure.ac and the Makefile.am files concern its shared library and
  # its perf tools; the generated files stay as shipped, so make does not run autotools.
  find . -name Makefile.in -o -name configure -o -name aclocal.m4 -o -name config.h.in |
    xargs touch
  CFLAGS="$flags -DCAIRO_WIN32_STATIC_BUILD" LIBS="-lssp" ./configure --host="$host" \
    --prefix="$prefix" --enable-static --disable-shared --enable-win32 --enable-win32-font \
    --enable-png --enable-svg --enable-pdf --enable-ps --disable-ft --disable-fc --disable-xlib \
    --disable-xcb --disable-gobject --disable-trace --disable-interpreter --disable-gtk-doc \
    --disable-valgrind --disable-symbol-lookup >"$work/cairo.log" 2>&1
  make -C src -j "$jobs" install >>"$work/cairo.log" 2>&1
)
# Only static archives here, so what the .pc files call private is needed by every user:
# CMake's pkg-config module reads only Requires and Libs. Static users of cairo-win32 also
# need the GDI libraries, which cairo's .pc leaves out, and its static-build define.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  [ -L "$pc" ] && continue
  awk '
    /^Requires.private:/ { sub(/^Requires.private:/, "Requires:") }
    /^Libs.private:/ { private = $0; sub(/^Libs.private:/, "", private); next }
    { lines[++n] = $0 }
    END {
      for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^Libs:/) lines[i] = lines[i] " " private
        print lines[i]
      }
    }' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
  # zlib through zlib.pc, which comes after every library needing it.
  [ "$(basename "$pc")" = zlib.pc ] || sed -i 's/ -lz\b//g' "$pc"
done
sed -i -e 's/^Libs: \(.*\)$/Libs: \1 -lgdi32 -lmsimg32 -lssp/' \
  -e 's/^Cflags: \(.*\)$/Cflags: \1 -DCAIRO_WIN32_STATIC_BUILD/' "$prefix/lib/pkgconfig/cairo.pc"

echo "$want" >"$stamp"
rm -rf "$work/src"
echo "orvane: cairo, pixman and libpng for Windows are in $prefix" >&2
