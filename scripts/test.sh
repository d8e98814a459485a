#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all three test levels:
#   portable core (native g++, plain and under ASan/UBSan, and a short fuzzing run), Win32 layer
#   and end to end (under Wine and a virtual display started here; end to end also in a Wine
#   virtual desktop), the Win32 layer once more from a second build with clang, then the
#   release packages (the 64-bit zip built twice, unpacked, run beside the simulator; the zip for
#   32-bit Windows built and checked, not run).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

bash scripts/setup.sh

echo "== format: every C++ file as .clang-format has it"
bash scripts/check-format.sh

echo "== build: portable core"
cmake --preset core >/dev/null
cmake --build --preset core
echo "== build: portable core with sanitizers"
cmake --preset core-sanitize >/dev/null
cmake --build --preset core-sanitize
echo "== build: Windows cross build"
cmake --preset mingw >/dev/null
cmake --build --preset mingw
echo "== build: Windows cross build with clang (warnings as errors)"
cmake --preset mingw-clang >/dev/null
cmake --build --preset mingw-clang --target Orbelshutter imgctl gamesim orb_win32_tests

echo "== test: portable core"
ctest --preset core
echo "== test: portable core under ASan and UBSan"
ctest --preset core-sanitize
echo "== fuzz: a short run of each fuzzer (scripts/fuzz.sh SECONDS for a longer one)"
bash scripts/fuzz.sh "${ORB_FUZZ_SECONDS:-20}"

# A virtual display for the Windows tests, stopped by its PID whatever happens.
display_number=$(bash scripts/free-display.sh)
Xvfb ":$display_number" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display_number"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# One persistent Wine server for the whole run keeps each test program's start short.
wineserver -p 60 >/dev/null 2>&1 </dev/null

echo "== test: Win32 layer and end to end, under Wine (end to end also in a virtual desktop)"
ctest --preset mingw
echo "== test: Win32 layer of the clang build, under Wine"
ctest --preset mingw-clang
echo "== test: the release packages (64-bit: built twice, unpacked, run beside the simulator; 32-bit: built and checked)"
bash scripts/test-package.sh
echo "== all tests passed"
