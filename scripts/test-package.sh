#!/usr/bin/env bash
# The release package, tested as a player gets it:
#   1. builds the zip twice, in two build folders, and requires the two to be byte for byte equal;
#   2. checks what it holds (scripts/check-package.py): exactly the five files, the HTML guide and
#      its pictures under one top folder named after the version, the guide referring to nothing
#      outside the zip, the texts (the README's sections, width and facts run through the core
#      tests that hold them to the program), the stripped binaries with
#      only imports that Windows 7 has, each from one of its KnownDLLs (or the common controls
#      under the manifest), so that no DLL is taken from the program's folder; the same import
#      check on the clang build's binaries, after its self-test (planted imports, WINMM.dll among
#      them, must fail it);
#   3. unpacks it into a fresh folder whose path holds a blank and Japanese characters, starts the
#      unpacked Orbelshutter.exe from there under Wine beside the game simulator, and checks one
#      shot of each end screen written into that folder and the version resource of both files
#      (orb_e2e_tests --gtest_filter=Package*);
#   4. builds the zip for 32-bit Windows and checks it the same way as in 2 (PE format, imports,
#      the library's export names, the texts). These machines cannot run 32-bit programs: that is
#      the whole of its test.
# Called by scripts/test.sh after the other levels (with its display and Wine server); alone, it
# builds what it needs and starts its own virtual display. Ends with "== package test passed".
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

fail() { echo "== package test FAILED: $*" >&2; exit 1; }

start=$SECONDS
zip=$(bash scripts/package.sh build/package | tail -n 1)
took=$((SECONDS - start))
zip_again=$(bash scripts/package.sh build/package-again | tail -n 1)
[ -f "$zip" ] && [ -f "$zip_again" ] || fail "no zip built"
cmp "$zip" "$zip_again" || fail "two builds of the same commit differ: $zip $zip_again"
echo "package: $zip, $(stat -c %s "$zip") bytes, built in $took s; the second build in another folder is byte for byte equal"

epoch=$(git log -1 --format=%ct 2>/dev/null || echo "${SOURCE_DATE_EPOCH:-315532800}")
# The core tests that hold the README to the program.
cmake --preset core >/dev/null
cmake --build --preset core --target orb_core_tests -j2 >/dev/null
/usr/bin/python3 scripts/check-package.py "$zip" "$epoch" build/core/tests/core/orb_core_tests || fail "the zip's content"
/usr/bin/python3 scripts/check-imports.py --self-test || fail "the import check"
cmake --preset mingw-clang >/dev/null
cmake --build --preset mingw-clang --target Orbelshutter imgctl -j2 >/dev/null
/usr/bin/python3 scripts/check-imports.py build/mingw-clang/bin/Orbelshutter.exe build/mingw-clang/bin/imgctl.dll \
  || fail "the clang build imports what Windows 7 does not have, or from a DLL Windows 7 does not know"

# The test program and the simulator come from the ordinary cross build.
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target orb_e2e_tests gamesim -j2 >/dev/null

unpacked="$PWD/build/package-test/展開先 テスト"
rm -rf "$PWD/build/package-test"
mkdir -p "$unpacked"
/usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
folder="$unpacked/$(basename "$zip" .zip)"
[ -f "$folder/Orbelshutter.exe" ] || fail "nothing unpacked into $folder"

own_display=""
if [ -z "${DISPLAY:-}" ]; then
  display_number=$(bash scripts/free-display.sh)
  Xvfb ":$display_number" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
  own_display=$!
  trap 'kill "$own_display" 2>/dev/null || true' EXIT
  export DISPLAY=":$display_number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

# A Japanese system: the Windows side sees the folder's name through a UTF-8 locale.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
windows_folder=$(winepath -w "$folder" 2>/dev/null | tail -n 1)
[ -n "$windows_folder" ] || fail "winepath gave no Windows path for $folder"
(cd build/mingw/bin && ORB_PACKAGE_FOLDER="$windows_folder" \
   bash "$OLDPWD/scripts/wine-run.sh" ./orb_e2e_tests.exe --gtest_filter='Package.*:Package/*') \
  || fail "the unpacked program beside the simulator (folder: $folder)"
# And seen from Linux: the Japanese file name came through the Windows side as UTF-8.
compgen -G "$folder/生存 *.jpg" >/dev/null || fail "no survival shot named in Japanese in $folder"

[ -n "${ORB_KEEP_SCRATCH:-}" ] || rm -rf "$PWD/build/package-test"

start=$SECONDS
zip_x86=$(bash scripts/package.sh --x86 | tail -n 1)
[ -f "$zip_x86" ] || fail "no zip for 32-bit Windows built"
echo "package: $zip_x86, $(stat -c %s "$zip_x86") bytes, built in $((SECONDS - start)) s"
/usr/bin/python3 scripts/check-package.py "$zip_x86" "$epoch" build/core/tests/core/orb_core_tests \
  || fail "the zip for 32-bit Windows"
echo "== package test passed"
