#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (default 30 s each).
#   bash scripts/fuzz.sh            # 30 s per target
#   bash scripts/fuzz.sh 3600       # a longer run: an hour per target
# Corpora grow in .work/fuzz/<target>; an input that crashes, leaks, times out or runs out of
# memory is saved there (crash-*, leak-*, timeout-*, oom-*) and the run fails.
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
  # A crash, a leak, an input that takes too long or one that exhausts memory: each leaves an
  # artifact, and each fails the run.
  for kind in crash leak timeout oom; do
    if ls "$corpus"/$kind-* >/dev/null 2>&1; then echo "fuzz: $name found a $kind: $(ls "$corpus"/$kind-*)"; exit 1; fi
  done
done
echo "fuzz: no crash, leak, timeout or out-of-memory input found"
