#!/bin/sh
# without_arc.sh IN OUT: the macOS view's source as GCC's Objective-C++ takes it. GCC's
# runtime has no ARC, so two things change and nothing else: __weak goes (the tests keep every
# object alive, so a plain pointer does what a weak one would), and each -dealloc calls the
# superclass's, which ARC does by itself. Anything else only ARC or clang knows fails here
# by name, rather than being rewritten.
set -eu
in=$1
out=$2
if grep -nE '__strong|__unsafe_unretained|__autoreleasing|__bridge|@autoreleasepool|@[[{(]' "$in"; then
  echo "without_arc.sh: $in uses syntax GCC's Objective-C lacks (above); rewrite it or teach this script" >&2
  exit 1
fi
sed -e 's/__weak //g' \
    -e '/^- (void)dealloc {$/,/^}$/s/^}$/    [super dealloc];\n}/' "$in" > "$out.tmp"
mv "$out.tmp" "$out"
