#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (default 30 s each).
#   bash scripts/fuzz.sh            # 30 s per target
#   bash scripts/fuzz.sh 3600       # a longer run: an hour per target
# Corpora grow in .work/fuzz/<target>; a crash input is saved there as crash-* and the run fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh
seconds="${1:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus="$ORB_WORK/fuzz/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$corpus/" -print_final_stats=1 "$corpus" 2>&1 \
    | grep -E 'stat::number_of_executed_units|Done|ERROR|SUMMARY' || true
  if ls "$corpus"/crash-* >/dev/null 2>&1; then echo "fuzz: $name found a crash: $(ls "$corpus"/crash-*)"; exit 1; fi
done
echo "fuzz: no crash found"
