#!/usr/bin/env bash
# Makes the pictures of the players' guide (docs/guide/*.png) from the real program beside the
# game simulator, on a virtual display in a Wine virtual desktop, so that they can be made again
# whenever the window changes:   bash scripts/screenshots.sh
# Sets the machine up and builds what it needs (like scripts/demo.sh). The controls are clicked
# where the window's layout puts them; the tool's window is the first in the desktop, at its
# top-left corner, and the simulator's client area is placed with --pos.
#   window.png    the window with its frames numbered
#   error.png     the window showing a red message (a width larger than the game)
#   mosaic.png    one shot with the normal and with the thorough mosaic, side by side
#   end-to-end.png  the game's end screen and the file written from it, with its name
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

bash scripts/setup.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Orbelshutter imgctl gamesim

out="$PWD/docs/guide"
work="$ORB_WORK/screenshots"
rm -rf "$work"
mkdir -p "$work/run" "$out"
cp build/mingw/bin/Orbelshutter.exe build/mingw/bin/imgctl.dll build/mingw/bin/gamesim.exe "$work/run/"

xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
n=$(bash scripts/free-display.sh)
Xvfb ":$n" -screen 0 1100x560x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
desktop=(explorer /desktop=orb-guide,1100x560)

# Where things are on the screen: the tool's outer window at 0,0 (375 x 322 with Wine's frame),
# its client area from 3,22; the simulator's client area (640 x 480) from 420,40.
tool_crop=375x322+0+0
cx=3
cy=22
game_crop=648x506+416+18
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# A control of the tool, by its position in the client area (a point inside it).
click_tool() { click $((cx + $1)) $((cy + $2)); }
click_game() { click 700 300; }
grab() { import -window root -crop "$1" +repage "$2"; }

cd "$work/run"
wine "${desktop[@]}" Orbelshutter.exe >/dev/null 2>&1 &
sleep 4
# Play, TimeUp, play, GameSet, play, survival; each scene for 4 s.
wine "${desktop[@]}" gamesim.exe --cycle 4000 --pos 420,40 >/dev/null 2>&1 &
sleep 4

# Waits for a new or rewritten TimeUp file of this extension in the save folder; prints its name.
wait_for_shot() {
  local ext=$1 since=$2 f
  for _ in $(seq 300); do
    f=$(find . -maxdepth 1 -name "TimeUp*.$ext" -newer "$since" -printf '%f\n' | head -n 1)
    if [ -n "$f" ]; then sleep 1; echo "$f"; return 0; fi
    sleep 0.2
  done
  echo "screenshots: no TimeUp .$ext shot written" >&2
  return 1
}

# Settings: scale 100 % (the whole 640 x 480 picture), PNG, every mosaic slot.
click_tool 248 103                    # 倍率指定
click_tool 24 152                     # PNG(最高画質)
for slot in "16 24" "56 24" "16 40" "56 40" "16 56" "56 56"; do   # 1P to 6P in the mosaic frame
  set -- $slot
  click_tool $((272 + $1)) $((128 + $2))
done
click_game
stamp="$work/.stamp"; touch "$stamp"
shot=$(wait_for_shot png "$stamp")
# The game's window on its TimeUp screen: grabbed until the first of the screen's sample points
# (203, 169 of the 640 x 480 picture, RGB 124, 211, 0) shows in the grab.
for _ in $(seq 100); do
  grab "$game_crop" "$work/game-end-screen.png"
  rgb=$(convert "$work/game-end-screen.png" -format '%[fx:int(255*p{4+203,22+169}.r)] %[fx:int(255*p{4+203,22+169}.g)] %[fx:int(255*p{4+203,22+169}.b)]' info:)
  set -- $rgb
  [ $(( ($1 - 124) * ($1 - 124) < 100 && ($2 - 211) * ($2 - 211) < 100 && $3 < 10 )) -eq 1 ] && break
  sleep 0.3
done
cp "$shot" "$work/normal.png"
echo "screenshots: $shot"
grab "$tool_crop" "$work/window-raw.png"

click_tool $((272 + 16)) $((128 + 78))   # 念入りに
click_game
touch "$stamp"
shot2=$(wait_for_shot png "$stamp")
cp "$shot2" "$work/thorough.png"

# A red message: width mode with a width larger than the game window.
click_tool 120 79                     # 幅指定
click_tool 208 81                     # its box
xdotool key ctrl+a; xdotool type --delay 50 9999; sleep 0.3
click_game
sleep 3
grab "$tool_crop" "$out/error.png"

# The window with its frames numbered: a red disc with a white number at each frame's top right.
disc() { echo "-fill '#d01010' -draw \"circle $1,$2 $(($1 + 9)),$2\" -fill white -annotate +$(($1 - 4))+$(($2 + 5)) $3"; }
draw=""
draw+=" $(disc $((cx + 8 + 89 - 12)) $((cy + 8 + 6)) 1)"
draw+=" $(disc $((cx + 104 + 257 - 12)) $((cy + 8 + 6)) 2)"
draw+=" $(disc $((cx + 104 + 257 - 12)) $((cy + 56 + 6)) 3)"
draw+=" $(disc $((cx + 8 + 257 - 12)) $((cy + 128 + 6)) 4)"
draw+=" $(disc $((cx + 272 + 89 - 12)) $((cy + 128 + 6)) 5)"
draw+=" $(disc $((cx + 8 + 353 - 12)) $((cy + 224 + 6)) 6)"
draw+=" $(disc $((cx + 8 + 14)) $((cy + 272 + 9)) 7)"
eval "convert \"$work/window-raw.png\" -font DejaVu-Sans-Bold -pointsize 13 $draw \"$out/window.png\""

# Normal and thorough mosaic side by side, each labelled.
label() { convert "$1" -gravity south -background white -splice 0x22 -font Noto-Sans-CJK-JP -pointsize 15 \
  -annotate +0+2 "$2" "$3"; }
label "$work/normal.png" "念入りに：なし（20×18 マス）" "$work/normal-l.png"
label "$work/thorough.png" "念入りに：あり（10×9 マス）" "$work/thorough-l.png"
convert "$work/normal-l.png" "$work/thorough-l.png" -bordercolor white -border 6 +append +repage -depth 8 -strip "$out/mosaic.png"

# The game's end screen, an arrow, and the file written from it with its name.
convert "$work/normal.png" -gravity south -background white -splice 0x22 -font Noto-Sans-CJK-JP -pointsize 15 \
  -annotate +0+2 "$shot" "$work/file-l.png"
convert -size 60x506 xc:white -fill '#d01010' -draw "polygon 8,243 40,243 40,231 56,253 40,275 40,263 8,263" \
  "$work/arrow.png"
convert "$work/game-end-screen.png" "$work/arrow.png" "$work/file-l.png" -background white -gravity center \
  +append -resize 70% +repage -depth 8 -strip "$out/end-to-end.png"

ls -l "$out"
echo "screenshots: pictures written to docs/guide/"
