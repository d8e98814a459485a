#!/usr/bin/env bash
# Builds a players' zip reproducibly:
#   bash scripts/package.sh [BUILD_FOLDER]          Orbelshutter-<version>-win64.zip (default build/package)
#   bash scripts/package.sh --x86 [BUILD_FOLDER]    Orbelshutter-<version>-win32.zip, the program for
#                                                   32-bit Windows (default build/package-x86)
# A build folder of its own (the mingw preset with only the two shipped targets, compiled with
# -g so that the debug files kept beside them are of use), `cmake --install` into a staging
# folder (stripping the binaries), the guide made into HTML beside them (scripts/make-guide.py),
# then one zip with fixed time stamps and order. Prints the zip's path last. Needs what
# scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

preset=mingw
build=build/package
if [ "${1:-}" = "--x86" ]; then
  preset=mingw-x86
  build=build/package-x86
  shift
fi
build="${1:-$build}"
quietly() { local out; out=$("$@" 2>&1) || { echo "$out" >&2; return 1; }; }
quietly cmake --preset "$preset" -B "$build" -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g
quietly cmake --build "$build" --target Orbelshutter imgctl -j2

# The binaries' PE time stamp and every entry of the zip carry the time of the commit.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo "${SOURCE_DATE_EPOCH:-315532800}")
name=$(cat "$build/package-name.txt")
stage="$build/stage"
rm -rf "$stage"
SOURCE_DATE_EPOCH="$epoch" quietly cmake --install "$build" --prefix "$stage/$name"
# The players' guide as one HTML page beside README.txt, its pictures in guide/.
/usr/bin/python3 scripts/make-guide.py docs/guide.md "$stage/$name"

/usr/bin/python3 scripts/make-zip.py "$stage/$name" "$epoch" "$build/$name.zip"
echo "$build/$name.zip"
