#!/usr/bin/env bash
# Sets up, builds, and runs Orbelshutter beside the bundled game simulator.
# With a display both windows appear and run until you close them (Ctrl+C here ends both).
# Without one (or with --headless) they run on a virtual display, in a Wine virtual desktop that
# activates and frames windows as Windows does; each shot's path is printed as it is written, a
# screenshot of the screen is saved, and the demo ends after one cycle of end screens.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

headless=0
[ -z "${DISPLAY:-}" ] && headless=1
[ "${1:-}" = "--headless" ] && headless=1

bash scripts/setup.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Orbelshutter imgctl gamesim

# The tool saves into its own folder by default and looks for imgctl.dll in the working directory.
demo="$ORB_WORK/demo"
mkdir -p "$demo"
cp build/mingw/bin/Orbelshutter.exe build/mingw/bin/imgctl.dll build/mingw/bin/gamesim.exe "$demo/"

pids=()
xvfb_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if [ $headless -eq 1 ]; then
  n=$(bash scripts/free-display.sh)
  Xvfb ":$n" -screen 0 1060x520x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

# Both programs in one Wine virtual desktop when headless (the second start joins the first's).
in_desktop=()
[ $headless -eq 1 ] && in_desktop=(explorer /desktop=orb-demo,1060x520)

# Each scene shows for 3 s: play, TimeUp, play, GameSet, play, survival.
cycle_ms=3000
cd "$demo"
marker="$demo/.started"; touch "$marker"
wine "${in_desktop[@]}" Orbelshutter.exe >/dev/null 2>&1 &
pids+=($!)
sleep 2
wine "${in_desktop[@]}" gamesim.exe --cycle "$cycle_ms" --pos 390,30 >/dev/null 2>&1 &
pids+=($!)
echo "demo: Orbelshutter and the game simulator are running; shots go to $demo"

seen=""
shots=0
report_new_shots() {
  while IFS= read -r f; do
    case "$seen" in *"|$f|"*) continue ;; esac
    seen="$seen|$f|"
    shots=$((shots + 1))
    echo "shot: $demo/$f"
  done < <(find . -maxdepth 1 -type f \( -name '*.jpg' -o -name '*.png' \) -newer "$marker" -printf '%f\n' | sort)
}

if [ $headless -eq 1 ]; then
  # One cycle of the three end screens: stop after the third shot (or when the cycle is long over).
  end=$((SECONDS + 6 * cycle_ms / 1000 + 10))
  # A click on the game makes it the active window, as a player's would be: the tool may come
  # up after the game and take the front. The virtual desktop passes the click on to the window
  # under the pointer. Clicked again every 2 s until the first shot shows that it is in front.
  next_click=$SECONDS
  while [ $SECONDS -lt $end ] && [ $shots -lt 3 ]; do
    if [ $shots -eq 0 ] && [ $SECONDS -ge $next_click ]; then
      xdotool mousemove 700 300 click 1 2>/dev/null || true
      next_click=$((SECONDS + 2))
    fi
    report_new_shots
    sleep 0.5
  done
  sleep 1
  import -window root "$demo/screenshot.png"
  [ $shots -ge 3 ] || { echo "demo: expected three shots, saw $shots" >&2; exit 1; }
  echo "demo: screenshot saved to $demo/screenshot.png"
else
  echo "demo: close the windows or press Ctrl+C to stop"
  while kill -0 "${pids[0]}" 2>/dev/null; do report_new_shots; sleep 1; done
fi
