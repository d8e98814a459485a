#!/usr/bin/env bash
# Makes the pictures of the players' guide (docs/guide/*.png) and the README's picture
# (docs/screenshot.png) from the real program beside the game simulator, on a virtual display in
# a Wine virtual desktop (which draws title bars, as Windows does), so that they can be made again
# whenever the window changes:   bash scripts/screenshots.sh
# Sets the machine up and builds what it needs (like scripts/demo.sh). The controls are clicked
# where the window's layout puts them; the tool's window is the first in the desktop, at its
# top-left corner, and the simulator's client area is placed with --pos. Every picture is cut out
# at 100 % (never scaled down), so that mosaic blocks and output sizes show as they are.
#   window.png      the window with its frames numbered, at the default settings
#   error.png       the window showing a red message (a width larger than the game)
#   end-to-end.png  the game's TimeUp screen and, below it, the file written from it at the
#                   default size and format with 2P to 6P pixelated, with its name and size
#   gameset.png     the file of a GameSet screen, same settings, with its name
#   survival.png    the file of a survival (生存) screen, same settings, with its name
#   mosaic.png      the slots 1P, 3P and 5P at 100 %: on the screen, with the normal mosaic and
#                   with the thorough one
#   ../screenshot.png  both windows as a player sees them, just after a shot
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

bash scripts/setup.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Orbelshutter imgctl gamesim

out="$PWD/docs/guide"
readme_picture="$PWD/docs/screenshot.png"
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
# its client area from 3,22; the simulator's client area (640 x 480) from 420,40, its outer
# window from 416,18.
tool_crop=375x322+0+0
cx=3
cy=22
game_crop=648x506+416+18
both_crop=1076x536+0+0
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# A control of the tool, by its position in the client area (a point inside it).
click_tool() { click $((cx + $1)) $((cy + $2)); }
click_tool_title() { click 150 10; }
click_game() { click 700 300; }
grab() { import -window root -crop "$1" +repage "$2"; }
# PNGs small enough for a repository: 8 bits per channel, no metadata, best zlib level.
optimise() { convert "$1" -depth 8 -strip -define png:compression-level=9 -define png:compression-filter=5 "$2"; }

cd "$work/run"
wine "${desktop[@]}" Orbelshutter.exe >/dev/null 2>&1 &
sleep 4
# Play, TimeUp, play, GameSet, play, survival; each scene for 4 s.
wine "${desktop[@]}" gamesim.exe --cycle 4000 --pos 420,40 >/dev/null 2>&1 &
sleep 4

# Waits for a new or rewritten file of this reason and extension in the save folder; prints its
# name.
wait_for_shot() {
  local reason=$1 ext=$2 since=$3 f
  for _ in $(seq 300); do
    f=$(find . -maxdepth 1 -name "$reason *.$ext" -newer "$since" -printf '%f\n' | head -n 1)
    if [ -n "$f" ]; then sleep 1; echo "$f"; return 0; fi
    sleep 0.2
  done
  echo "screenshots: no $reason .$ext shot written" >&2
  return 1
}

# The window at its default settings, in front (the line says that nothing is shot meanwhile).
click_tool_title
sleep 2.5
grab "$tool_crop" "$work/window-raw.png"

# The example: the default size and format, with the other players' slots 2P to 6P pixelated.
for slot in "56 24" "16 40" "56 40" "16 56" "56 56"; do   # 2P to 6P in the mosaic frame
  set -- $slot
  click_tool $((272 + $1)) $((128 + $2))
done
click_game
stamp="$work/.stamp"; touch "$stamp"
timeup=$(wait_for_shot TimeUp jpg "$stamp")
# Both windows just after the shot, and the game's window on its TimeUp screen: grabbed until the
# first of the screen's sample points (203, 169 of the 640 x 480 picture, RGB 124, 211, 0) shows.
for _ in $(seq 100); do
  grab "$both_crop" "$work/both.png"
  rgb=$(convert "$work/both.png" -format '%[fx:int(255*p{420+203,40+169}.r)] %[fx:int(255*p{420+203,40+169}.g)] %[fx:int(255*p{420+203,40+169}.b)]' info:)
  set -- $rgb
  [ $(( ($1 - 124) * ($1 - 124) < 100 && ($2 - 211) * ($2 - 211) < 100 && $3 < 10 )) -eq 1 ] && break
  sleep 0.3
done
convert "$work/both.png" -crop "$game_crop" +repage "$work/game-end-screen.png"
cp "$timeup" "$work/timeup.jpg"
gameset=$(wait_for_shot GameSet jpg "$stamp")
cp "$gameset" "$work/gameset.jpg"
survival=$(wait_for_shot 生存 jpg "$stamp")
cp "$survival" "$work/survival.jpg"
echo "screenshots: $timeup, $gameset, $survival"

# The mosaic compared: scale 100 % and PNG (the file holds the game's own pixels), 1P to 6P
# ticked; one TimeUp shot without 念入りに, one with it.
click_tool 248 103                    # 倍率指定
click_tool 24 152                     # PNG(最高画質)
click_tool $((272 + 16)) $((128 + 24))   # 1P
click_game
touch "$stamp"
shot=$(wait_for_shot TimeUp png "$stamp")
cp "$shot" "$work/normal.png"
click_tool $((272 + 16)) $((128 + 78))   # 念入りに
click_game
touch "$stamp"
shot=$(wait_for_shot TimeUp png "$stamp")
cp "$shot" "$work/thorough.png"

# A red message: width mode with a width larger than the game window.
click_tool 120 79                     # 幅指定
click_tool 208 81                     # its box
xdotool key ctrl+a; xdotool type --delay 50 9999; sleep 0.3
click_game
sleep 3
grab "$tool_crop" "$work/error.png"
optimise "$work/error.png" "$out/error.png"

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
eval "convert \"$work/window-raw.png\" -font DejaVu-Sans-Bold -pointsize 13 $draw \"$work/window.png\""
optimise "$work/window.png" "$out/window.png"

# A caption below a picture.
caption() { convert "$1" -gravity south -background white -splice 0x26 -font Noto-Sans-CJK-JP -pointsize 15 \
  -fill black -annotate +0+3 "$2" "$3"; }
size_of() { identify -format '%w×%h' "$1"; }

# The game's end screen, an arrow down, and the file written from it at 100 %, with its name.
caption "$work/timeup.jpg" "$timeup（$(size_of "$work/timeup.jpg")）" "$work/timeup-l.png"
convert -size 648x56 xc:white -fill '#d01010' -draw "polygon 314,6 334,6 334,28 348,28 324,50 300,28 314,28" \
  "$work/arrow.png"
convert "$work/game-end-screen.png" "$work/arrow.png" "$work/timeup-l.png" -background white -gravity center \
  -append +repage "$work/end-to-end.png"
optimise "$work/end-to-end.png" "$out/end-to-end.png"
caption "$work/gameset.jpg" "$gameset（$(size_of "$work/gameset.jpg")）" "$work/gameset-l.png"
optimise "$work/gameset-l.png" "$out/gameset.png"
caption "$work/survival.jpg" "$survival（$(size_of "$work/survival.jpg")）" "$work/survival-l.png"
optimise "$work/survival-l.png" "$out/survival.png"

# The left-hand column of slots (1P, 3P, 5P) at 100 %: on the game's screen, in the file with the
# normal mosaic, and in the file with the thorough one, side by side and labelled.
mosaic_crop=120x308+40+68
convert "$work/game-end-screen.png" -crop 120x308+44+90 +repage "$work/screen-c.png"
convert "$work/normal.png" -crop "$mosaic_crop" +repage "$work/normal-c.png"
convert "$work/thorough.png" -crop "$mosaic_crop" +repage "$work/thorough-c.png"
caption "$work/screen-c.png" "ゲームの画面" "$work/screen-l.png"
caption "$work/normal-c.png" "モザイク" "$work/normal-l.png"
caption "$work/thorough-c.png" "念入りに" "$work/thorough-l.png"
convert "$work/screen-l.png" "$work/normal-l.png" "$work/thorough-l.png" -bordercolor white -border 8 +append +repage \
  "$work/mosaic.png"
optimise "$work/mosaic.png" "$out/mosaic.png"

# The README's picture: both windows as they stood just after the TimeUp shot.
optimise "$work/both.png" "$readme_picture"

ls -l "$out" "$readme_picture"
echo "screenshots: pictures written to docs/guide/ and docs/screenshot.png"
