#!/usr/bin/env bash
# bundle_libraries_test.sh SOURCE_DIR: runs host/mac/bundle_libraries.cmake on a bundle of
# Mach-O fixtures made here with LLVM's linker and tools (standing in for Apple's otool and
# install_name_tool). The libraries reach each other as Homebrew's do: by absolute path, by
# @rpath through the referencing library's own run path (@loader_path/deep) and through the
# run path of the executable that loaded it. Afterwards every one is in Contents/Frameworks,
# referenced through @loader_path.
set -euo pipefail
source_dir=$1
command -v clang >/dev/null || { echo "bundle_libraries_test: clang is missing; run 'make deps-test'" >&2; exit 1; }
# The LLVM tools of clang's own version (make deps-test installs that version's lld and llvm),
# else those llvm-config names.
version=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
llvm=/usr/lib/llvm-$version/bin
if [ -z "$version" ] || [ ! -x "$llvm/ld64.lld" ]; then
  llvm=$(llvm-config --bindir 2>/dev/null || true)
fi
for tool in ld64.lld llvm-otool llvm-install-name-tool; do
  [ -n "$llvm" ] && [ -x "$llvm/$tool" ] ||
    { echo "bundle_libraries_test: LLVM's $tool (for clang $version) is missing; run 'make deps-test'" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/lib/deep" "$work/other" "$work/Orvane.saver/Contents/MacOS"
ln -s "$llvm/llvm-otool" "$work/bin/otool"
ln -s "$llvm/llvm-install-name-tool" "$work/bin/install_name_tool"

cd "$work"
link() { "$llvm/ld64.lld" -arch arm64 -platform_version macos 14.0 14.0 "$@"; }
cat > sys.c <<'C'
void stub(void) __asm__("dyld_stub_binder");
void stub(void) {}
C
echo 'int c(void) { return 3; }' > c.c
echo 'int c(void); int b(void) { return c() + 2; }' > b.c
echo 'int b(void); int a(void) { return b() + 1; }' > a.c
echo 'int a(void); int c(void); int orvane(void) { return a() + c(); }' > orvane.c
for f in sys c b a orvane; do clang -target arm64-apple-macos14 -c $f.c -o $f.o; done
link -dylib -install_name /usr/lib/libSystem.B.dylib sys.o -o libSystem.dylib
link -dylib -install_name @rpath/libc.dylib c.o libSystem.dylib -o other/libc.dylib
link -dylib -install_name @rpath/libb.dylib b.o other/libc.dylib libSystem.dylib -o lib/deep/libb.dylib
link -dylib -install_name "$work/lib/liba.dylib" -rpath @loader_path/deep a.o lib/deep/libb.dylib \
  libSystem.dylib -o lib/liba.dylib
link -bundle -rpath "$work/other" orvane.o lib/liba.dylib other/libc.dylib libSystem.dylib \
  -o Orvane.saver/Contents/MacOS/Orvane

PATH="$work/bin:$PATH" cmake -D BUNDLE="$work/Orvane.saver" -P "$source_dir/host/mac/bundle_libraries.cmake"

frameworks=Orvane.saver/Contents/Frameworks
failed=0
expect() {  # expect BINARY REFERENCE...: BINARY references exactly these (and the system)
  local binary=$1
  shift
  local got
  got=$(otool_listing "$binary")
  local want
  want=$(printf '%s\n' "$@" /usr/lib/libSystem.B.dylib | sort)
  if [ "$got" != "$want" ]; then
    echo "FAILED: $binary references"; echo "$got"; echo "instead of"; echo "$want"
    failed=1
  fi
}
otool_listing() {
  "$llvm/llvm-otool" -L "$1" | tail -n +2 | sed -E 's/^[[:space:]]+//; s/ \(compatibility.*//' | sort
}
expect Orvane.saver/Contents/MacOS/Orvane @loader_path/../Frameworks/liba.dylib \
  @loader_path/../Frameworks/libc.dylib
expect $frameworks/liba.dylib @loader_path/../Frameworks/liba.dylib @loader_path/libb.dylib
expect $frameworks/libb.dylib @loader_path/../Frameworks/libb.dylib @loader_path/libc.dylib
expect $frameworks/libc.dylib @loader_path/../Frameworks/libc.dylib
[ "$(ls $frameworks | tr '\n' ' ')" = "liba.dylib libb.dylib libc.dylib " ] ||
  { echo "FAILED: Frameworks holds $(ls $frameworks)"; failed=1; }
[ $failed = 0 ] && echo "bundle_libraries_test: every library is in the bundle, referenced through @loader_path"
exit $failed
