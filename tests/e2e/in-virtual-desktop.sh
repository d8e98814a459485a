#!/usr/bin/env bash
# Runs a GoogleTest program of the cross build inside a Wine virtual desktop: Wine then manages
# activation, the foreground, z-order, minimizing and restoring itself, as Windows does, instead
# of leaving them to a bare X display. Every process the program starts lives in that desktop.
#   in-virtual-desktop.sh WIDTHxHEIGHT PROGRAM [GTEST ARGUMENTS...]
# `wine explorer /desktop=...` does not pass the program's exit code on, so the verdict is read
# from the program's XML report: passed when it exists and counts no failure and no error.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/env.sh"
size=$1
program=$2
shift 2
report=$(mktemp --suffix=.xml)
rm -f "$report"
out=$(mktemp)
# Wine's background processes inherit the output and outlive the program (see wine-run.sh).
wine explorer "/desktop=orb-e2e,$size" "$(winepath -w "$program")" "$@" \
  "--gtest_output=xml:$(winepath -w "$report")" >"$out" 2>&1 </dev/null
cat "$out"
rm -f "$out"
verdict=1
if [ ! -s "$report" ]; then
  echo "in-virtual-desktop: $program left no report (did it start, or did it crash?)" >&2
elif ! grep -q '<testsuites [^>]*tests="[1-9]' "$report"; then
  echo "in-virtual-desktop: no test ran" >&2
elif grep -q '<testsuites [^>]*failures="0" [^>]*errors="0"' "$report"; then
  verdict=0
else
  echo "in-virtual-desktop: failures in the report" >&2
fi
rm -f "$report"
exit $verdict
