#!/usr/bin/env bash
# Runs a cross-built Windows program under the project's Wine prefix (the ctest emulator).
# Wine's own background processes (services.exe, explorer.exe) outlive the program and inherit
# its output: they would hold ctest's pipe open and make it wait forever. So the program writes
# into a file that is printed once it has ended.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc
