#!/usr/bin/env bash
# Builds and runs every benchmark and prints the figures, as ratios against the baselines measured
# in the same run (docs/benchmarks.md says what each one measures):
#   native:     orb_core_bench    the capture tick with fakes against its pixel reads
#   under Wine: orb_win32_bench   the tick with the real Win32 layer against its read of the game and
#                                 against its raw Win32 calls (also with the older looks: the
#                                 whole client area, three pixel queries), composition against GDI
#                                 HALFTONE,
#                                 a whole shot (size search in the library, and each attempt
#                                 written) against its floor, with the search's parts; a whole
#                                 shot over a file held open throughout against a free one
#               orb_peak_memory   the real Orbelshutter.exe's peak memory while shooting, and the
#                                 sizes of the shipped files
# A virtual display of its own is started when DISPLAY is not set.
#
#   scripts/bench.sh [repetitions]          (default 5)
# Environment: ORB_BENCH_CORE_DIR, ORB_BENCH_MINGW_DIR: build folders to use instead of the
# presets' build/core and build/mingw; ORB_BENCH_SETUP=0 skips scripts/setup.sh; WINEPREFIX as
# for the tests; ORB_BENCH_RESULTS: where the results go (build/bench-results).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

repetitions="${1:-5}"
core_dir="${ORB_BENCH_CORE_DIR:-build/core}"
mingw_dir="${ORB_BENCH_MINGW_DIR:-build/mingw}"
results="${ORB_BENCH_RESULTS:-$(pwd)/build/bench-results}"
mkdir -p "$results"
python=/usr/bin/python3  # the system's, whatever comes first on PATH

[ "${ORB_BENCH_SETUP:-1}" = 0 ] || bash scripts/setup.sh

echo "== build: native benchmarks ($core_dir)"
if [ -z "${ORB_BENCH_CORE_DIR:-}" ]; then cmake --preset core >/dev/null; else cmake -S . -B "$core_dir" -G Ninja >/dev/null; fi
cmake --build "$core_dir" -j2 --target orb_core_bench
echo "== build: Windows benchmarks ($mingw_dir)"
if [ -z "${ORB_BENCH_MINGW_DIR:-}" ]; then cmake --preset mingw >/dev/null; fi
cmake --build "$mingw_dir" -j2 --target orb_win32_bench orb_peak_memory Orbelshutter imgctl gamesim

# Repetitions of all the benchmarks in a random order, so that a benchmark and its baseline meet
# the machine's moods (a busy neighbour, the file system's flushes) alike.
common=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
        --benchmark_enable_random_interleaving=true)

echo "== run: native tick (fakes)"
"$core_dir/bench/orb_core_bench" "${common[@]}" --benchmark_out="$results/core.json" \
  --benchmark_out_format=json | tee "$results/core.txt"

# A virtual display for the Windows benchmarks when there is none, stopped by its PID.
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  display_number=$(bash scripts/free-display.sh)
  Xvfb ":$display_number" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display_number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
# One persistent Wine server; it must not inherit a pipe, or readers of our output wait for it.
wineserver -p 60 >/dev/null 2>&1 </dev/null || true  # (already running for this prefix: fine)

bin="$mingw_dir/bin"
echo "== run: Win32 tick, composition and shots (under Wine)"
# Wine's children keep inherited pipes open: write to files, never into a pipe.
(cd "$bin" && wine ./orb_win32_bench.exe "${common[@]}" --benchmark_out=bench-win32.json \
  --benchmark_out_format=json >"$results/win32.txt" 2>&1 </dev/null)
mv "$bin/bench-win32.json" "$results/win32.json"
cat "$results/win32.txt"

echo "== run: peak memory of Orbelshutter.exe while shooting (under Wine)"
(cd "$bin" && wine ./orb_peak_memory.exe 6 >"$results/memory.txt" 2>&1 </dev/null) || echo "(the memory driver reported a failure)"
cat "$results/memory.txt"

echo "== ratios against the baselines of the same run"
"$python" - "$results" <<'EOF'
import json, os, sys
results = sys.argv[1]

def load(name):
    with open(os.path.join(results, name)) as f:
        data = json.load(f)
    figures = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "aggregate" or b.get("error_occurred"):
            continue
        figures[(b["run_name"], b["aggregate_name"])] = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    return figures

core, win = load("core.json"), load("win32.json")

def ratio(figures, label, name, base):
    try:
        n, b = figures[(name, "min")], figures[(base, "min")]
        med = figures[(name, "median")] / figures[(base, "median")]
    except KeyError:
        print(f"{label}: missing ({name} / {base})")
        return
    print(f"{label}: {n / b:.2f}x  (fastest {n:.4g} ms / {b:.4g} ms; medians give {med:.2f}x)")

ratio(core, "tick / its one read of the game, native with fakes", "BM_TickFindsTheGameAndNoTrigger", "BM_TickGameReadAlone")
for arg, size in ((0, "640 x 480"), (1, "1920 x 1440")):
    tick = f"BM_Win32TickFindsTheGameAndNoTrigger/{arg}"
    ratio(win, f"tick / its one read of the game (the copy), Win32 under Wine, {size}", tick,
          f"BM_Win32TickGameReadAlone/{arg}")
    ratio(win, f"tick / its raw Win32 calls, Win32 under Wine, {size}", tick, f"BM_Win32TickRawCalls/{arg}")
    ratio(win, f"tick / its raw Win32 calls with the DPI awareness calls, Win32 under Wine, {size}", tick,
          f"BM_Win32TickRawCallsWithDpi/{arg}")
    ratio(win, f"raw calls with the whole client area copied / with the sample box, {size}",
          f"BM_Win32TickRawCallsWholeCopy/{arg}", f"BM_Win32TickRawCallsWithDpi/{arg}")
    ratio(win, f"tick / raw calls with three pixel queries (the older look), {size}", tick,
          f"BM_Win32TickRawCallsThreePixels/{arg}")
for arg, size in (("0", "640x480 -> 500x375"), ("1", "1920x1440 -> 1280x960")):
    ratio(win, f"our composition / GDI HALFTONE, {size}", f"BM_ComposeOurs/{arg}", f"BM_ComposeGdiHalftone/{arg}")
    ratio(win, f"copy + our composition / GDI HALFTONE, {size}", f"BM_ComposeFrameWithCopy/{arg}", f"BM_ComposeGdiHalftone/{arg}")
    ratio(win, f"the pure-black test at its worst (every pixel looked at) / copy + our composition, {size}",
          f"BM_PureBlackTestWorstCase/{arg}", f"BM_ComposeFrameWithCopy/{arg}")
ratio(win, "whole shot, search in the library / its floor", "BM_WholeShot", "BM_ShotFloor")
ratio(win, "whole shot, each attempt written / its floor", "BM_WholeShotWritingEachAttempt", "BM_ShotFloor")
ratio(win, "whole shot over a file held throughout (fails after the retries) / whole shot written freely",
      "BM_WholeShotOverAHeldFile/iterations:2", "BM_WholeShot")
ratio(win, "the replacement alone, nothing held / the shot's floor", "BM_ReplaceFileFreely", "BM_ShotFloor")
for q in ("100", "90", "80"):
    ratio(win, f"one encode + write at quality {q} / the floor", f"BM_ShotEncodeAtQuality/{q}", "BM_ShotFloor")
for q in ("100", "90", "80"):
    ratio(win, f"the size search's probe at quality {q} / the floor", f"BM_ShotProbeAtQuality/{q}", "BM_ShotFloor")
EOF
echo "== results in $results"
