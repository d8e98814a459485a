#!/usr/bin/env bash
# Runs a Windows program under Wine with the prefix's display DPI (LogPixels) set to $1, and puts
# the prefix back afterwards whatever happens: at-dpi.sh DPI PROGRAM ARGS...
# The program sees the DPI in ORB_TEST_SYSTEM_DPI too, so it can tell that the setting took.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/env.sh"
dpi=$1
shift
key='HKCU\Control Panel\Desktop'
restore() { wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true; }
trap restore EXIT
wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || { echo "at-dpi: cannot set LogPixels"; exit 1; }
ORB_TEST_SYSTEM_DPI=$dpi bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-run.sh" "$@"
