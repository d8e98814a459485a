#!/usr/bin/env bash
# Runs a cross-built Windows program under the project's Wine prefix (the ctest emulator).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
exec wine "$@"
