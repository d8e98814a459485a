#!/usr/bin/env bash
# Makes the pictures of the players' guide (docs/guide/*.png) and the README's picture
# (docs/screenshot.png) from the real program beside the game simulator, on a virtual display in
# a Wine virtual desktop (which draws title bars, as Windows does), so that they can be made again
# whenever the window changes:   bash scripts/screenshots.sh
# Sets the machine up and builds what it needs (like scripts/demo.sh). The pictures are made in a
# Wine prefix of their own (.work/wineprefix-pictures), set up to look like Windows: Wine's
# "Light" visual style, white title bars, smoothed fonts and a Japanese UI font of medium weight
# (Noto Sans CJK JP Medium, from fonts-noto-cjk-extra). The tests' prefix stays as the tests know
# it. The controls are clicked where the window's layout puts them; the tool's window is the
# first in the desktop, at its top-left corner, and the simulator's client area is placed with
# --pos. Every picture is cut out at 100 % (never scaled down), so that mosaic blocks and output
# sizes show as they are.
#   window.png      the window with its frames numbered, at the default settings
#   error.png       the window showing a red message: the default settings with one value
#                   changed (a width of 9999, larger than the game)
#   end-to-end.png  the game's TimeUp screen and, below it, the file written from it at the
#                   default size and format with 2P to 6P pixelated, with its name and size
#   gameset.png     the middle of the file of a GameSet screen (its banner), same settings, with
#                   the file's name: the rest of the file is the same as in end-to-end.png
#   survival.png    the same for a survival (生存) screen, as wide as gameset.png
#   mosaic.png      the slots 1P, 3P and 5P at 100 %: on the screen, with the normal mosaic and
#                   with the thorough one
#   ../screenshot.png  both windows as a player sees them, just after a shot: the tool at 100 %
#                   and the game's window beside it reduced, 830 pixels wide in all, the width a
#                   repository page shows a picture at without scaling it down
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh

bash scripts/setup.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Orbelshutter imgctl gamesim

# The medium weight of the Japanese font, for the pictures only.
if ! dpkg-query -W -f='${Status}' fonts-noto-cjk-extra 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends fonts-noto-cjk-extra
fi

# The pictures' own prefix. Wine draws title bars in the classic way whatever the visual style,
# so their colours are set to Windows 10's: white, with black text (grey when inactive). The
# replacements send the fonts the program and Wine ask for (MS UI Gothic, MS Shell Dlg, Tahoma
# for the title bars) to the medium weight; "FontSmoothing" turns on Wine's smoothing of font
# edges (type 1, the standard grey smoothing: the pictures are looked at on any screen).
export WINEPREFIX="$ORB_WORK/wineprefix-pictures"
if [ ! -f "$WINEPREFIX/.orb-pictures-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
  cat > "$ORB_WORK/pictures.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="Noto Sans CJK JP Medium"
"MS Shell Dlg"="Noto Sans CJK JP Medium"
"MS Shell Dlg 2"="Noto Sans CJK JP Medium"
"Meiryo UI"="Noto Sans CJK JP Medium"
"Yu Gothic UI"="Noto Sans CJK JP Medium"
"Tahoma"="Noto Sans CJK JP Medium"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"FontSmoothing"="2"
"FontSmoothingType"=dword:00000001

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="1"
"DllName"="C:\\windows\\resources\\themes\\light\\light.msstyles"
"ColorName"="Blue"
"SizeName"="NormalSize"

[HKEY_CURRENT_USER\Control Panel\Colors]
"ActiveTitle"="255 255 255"
"GradientActiveTitle"="255 255 255"
"TitleText"="0 0 0"
"InactiveTitle"="255 255 255"
"GradientInactiveTitle"="255 255 255"
"InactiveTitleText"="150 150 150"
"ActiveBorder"="255 255 255"
"InactiveBorder"="255 255 255"
REG
  wine regedit /S "$ORB_WORK/pictures.reg" >/dev/null 2>&1
  wineserver -w || true
  grep -q 'Noto Sans CJK JP Medium' "$WINEPREFIX/user.reg" || { echo "screenshots: the pictures' prefix lacks its settings" >&2; exit 1; }
  # Marlett draws the title bars' buttons (see scripts/setup.sh).
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  touch "$WINEPREFIX/.orb-pictures-ready"
fi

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

# A red message: the default settings with one value changed, a width of 9999, larger than the
# game. Then the width goes back to its default, 500.
click_tool 208 81                     # the width box
xdotool key ctrl+a; xdotool type --delay 50 9999; sleep 0.3
click_game
sleep 3
grab "$tool_crop" "$work/error.png"
optimise "$work/error.png" "$out/error.png"
click_tool 208 81
xdotool key ctrl+a; xdotool type --delay 50 500; sleep 0.3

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
# The same for a caption that may be wider than the picture: white margins widen it.
caption_wide() {
  convert "$1" \( -background white -fill black -font Noto-Sans-CJK-JP -pointsize 15 label:"$2" \) \
    -background white -gravity center -append -bordercolor white -border 8x4 +repage "$3"
}
size_of() { identify -format '%w×%h' "$1"; }

# The game's end screen, an arrow down, and the file written from it at 100 %, with its name.
caption "$work/timeup.jpg" "$timeup（$(size_of "$work/timeup.jpg")）" "$work/timeup-l.png"
convert -size 648x56 xc:white -fill '#d01010' -draw "polygon 314,6 334,6 334,28 348,28 324,50 300,28 314,28" \
  "$work/arrow.png"
convert "$work/game-end-screen.png" "$work/arrow.png" "$work/timeup-l.png" -background white -gravity center \
  -append +repage "$work/end-to-end.png"
optimise "$work/end-to-end.png" "$out/end-to-end.png"
# The other two end screens: only the middle of each file, where its banner stands (at the
# default size the banner's box runs from 126, 88 to 374, 241), with a margin that stays clear of
# the player slots; the rest is the same as in end-to-end.png.
# Both at one width: the wider caption's, the other padded with white.
banner_crop=260x166+120+82
for shot in gameset survival; do
  name=$([ "$shot" = gameset ] && echo "$gameset" || echo "$survival")
  convert "$work/$shot.jpg" -crop "$banner_crop" +repage "$work/$shot-c.png"
  caption_wide "$work/$shot-c.png" "$name（$(size_of "$work/$shot.jpg")）の中央" "$work/$shot-l.png"
done
banner_width=$(identify -format '%w\n' "$work/gameset-l.png" "$work/survival-l.png" | sort -n | tail -n 1)
for shot in gameset survival; do
  convert "$work/$shot-l.png" -background white -gravity center -extent "${banner_width}x" +repage "$work/$shot-w.png"
  optimise "$work/$shot-w.png" "$out/$shot.png"
done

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

# The README's picture: both windows as they stood just after the TimeUp shot, the tool's at 100 %
# (its texts stay legible) and the game's, reduced, beside it with a small gap: 830 pixels wide,
# as wide as a repository page shows a picture without scaling it down.
readme_width=830
gap=8
convert "$work/both.png" -crop "$tool_crop" +repage "$work/readme-tool.png"
game_width=$((readme_width - ${tool_crop%%x*} - gap))
convert "$work/game-end-screen.png" -filter Lanczos -resize "${game_width}x" "$work/readme-game.png"
convert "$work/readme-tool.png" \( -size "${gap}x1" xc:white \) "$work/readme-game.png" -background white \
  -gravity north +append +repage "$work/readme.png"
optimise "$work/readme.png" "$readme_picture"

ls -l "$out" "$readme_picture"
echo "screenshots: pictures written to docs/guide/ and docs/screenshot.png"
