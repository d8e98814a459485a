#!/usr/bin/env bash
# Holds the code to one direction of includes:
#   ui -> capture -> {recognition, imaging, settings} -> game -> platform interfaces -> nothing,
#   {platform/win32, imgctl} -> shared/win32 -> shared -> nothing,
# with recognition and settings allowed the settings record, texts (what players read) just above
# game for every layer that shows a message, and platform/win32 implementing the interfaces:
# nothing in the core includes it. imgctl (the image library, a product of its own) and the
# program include nothing of each other: what the two share (the library's C interface, the
# handle owners, the DIB header, the file replacement, the size search's qualities) stands below
# both in shared, which includes nothing of either. Every folder of src/ with code has a row. The
# portable core includes no Windows header.
# This table is the one statement of which folder may include which; docs/architecture.md points
# here.
#   check-layering.sh [ROOT]         checks ROOT/src (default: this repository)
#   check-layering.sh --self-test    shows that each kind of planted include is caught
set -uo pipefail

# folder (under src/) | folders (or single files) its files may include from, besides their own folder
allowed_table='
shared            |
shared/win32      | shared
platform          |
game              | platform
texts             | game
settings          | texts game platform
recognition       | settings game platform
imaging           | game platform shared
capture           | recognition imaging settings texts game platform
platform/win32    | platform shared shared/win32
imgctl            | shared shared/win32
ui                | ui/resources capture recognition imaging settings texts game platform platform/win32 shared/win32
ui/resources      |
'
portable='shared platform game texts settings recognition imaging capture'
windows_headers='windows|winuser|wingdi|winbase|shlobj|objbase|wincodec|commctrl|mmsystem|shellapi|ole2'

check() {
  local src="$1/src" failures=0 checked=0
  while IFS='|' read -r folder allowed; do
    folder=$(echo "$folder" | xargs)
    [ -z "$folder" ] && continue
    allowed="$folder $(echo "$allowed" | xargs)"
    # The files of this folder itself (subfolders are rows of their own).
    for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
      [ -e "$file" ] || continue
      checked=$((checked + 1))
      while IFS= read -r line; do
        local target="${line#*\"}"; target="${target%%\"*}"
        case "$target" in */*) ;; *) continue ;; esac  # a file beside it
        local from="${target%/*}" ok=0
        for a in $allowed; do [ "$from" = "$a" ] || [ "$target" = "$a" ] && ok=1; done
        if [ $ok -eq 0 ]; then
          echo "not allowed: ${file#$1/} includes \"$target\" (src/$folder may include from: $allowed)"
          failures=$((failures + 1))
        fi
      done < <(grep -E '^\s*#\s*include\s*"' "$file")
      case " $portable " in
        *" $folder "*)
          if grep -nEi "^\s*#\s*include\s*[<\"]($windows_headers)\.h[>\"]" "$file" >/dev/null; then
            echo "not allowed: ${file#$1/} includes a Windows header (the portable core sees the system only through src/platform)"
            failures=$((failures + 1))
          fi ;;
      esac
    done
  done <<< "$allowed_table"
  # A folder without a row would go unchecked.
  local rows
  rows=" $(echo "$allowed_table" | cut -d'|' -f1 | xargs) "
  while IFS= read -r dir; do
    local folder="${dir#$src/}"
    case "$rows" in *" $folder "*) ;; *)
      echo "not allowed: src/$folder holds code but has no row in the table"
      failures=$((failures + 1)) ;;
    esac
  done < <(find "$src" -mindepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)
  if [ "$failures" -gt 0 ]; then
    echo "0 passed, $failures failed"
    return 1
  fi
  echo "layering: $checked files follow the table"
  return 0
}

# Plants one line at the end of a file of a copy of the tree and expects the check to refuse the
# copy, naming that file; the file is restored afterwards.
planted() {
  local scratch="$1" file="$2" line="$3" what="$4" out
  cp "$scratch/src/$file" "$scratch/keep"
  echo "$line" >> "$scratch/src/$file"
  if out=$(check "$scratch"); then
    echo "$what went through"
    return 1
  fi
  mv "$scratch/keep" "$scratch/src/$file"
  case "$out" in
    *"src/$file"*) echo "caught ($what): $(echo "$out" | grep -F "src/$file" | head -1)" ;;
    *) echo "$what was refused, but not by its file: $out"; return 1 ;;
  esac
}

if [ "${1:-}" = "--self-test" ]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp -r "$root/src" "$scratch/src"
  check "$scratch" >/dev/null || { echo "the tree itself does not pass"; echo "0 passed, 1 failed"; exit 1; }
  failed=0
  planted "$scratch" imaging/Resample.h '#include "capture/CaptureTick.h"' "an upward include (imaging into capture)" || failed=1
  planted "$scratch" game/GameWindow.h '#include <windows.h>' "a Windows header in the portable core" || failed=1
  planted "$scratch" shared/SizeSearch.h '#include <windows.h>' "a Windows header in the shared qualities" || failed=1
  planted "$scratch" platform/win32/ImgctlLibrary.h '#include "imgctl/ImgctlInternal.h"' "the program reaching into the library" || failed=1
  planted "$scratch" imgctl/Imgctl.cpp '#include "platform/win32/Text.h"' "the library reaching into the program's Win32 layer" || failed=1
  planted "$scratch" imgctl/PngEncoder.cpp '#include "platform/ImageLibrary.h"' "the library reaching into the program's interfaces" || failed=1
  planted "$scratch" shared/win32/FileReplace.h '#include "platform/win32/Text.h"' "the shared files reaching up into the program" || failed=1
  planted "$scratch" shared/win32/DibInfo.h '#include "imgctl/ImgctlInternal.h"' "the shared files reaching up into the library" || failed=1
  # A new folder of code without a row.
  mkdir "$scratch/src/extra" && echo '#pragma once' > "$scratch/src/extra/Extra.h"
  if out=$(check "$scratch"); then echo "a folder without a row went through"; failed=1
  else echo "caught (a folder without a row): $(echo "$out" | head -1)"; fi
  if [ "$failed" -ne 0 ]; then echo "0 passed, 1 failed"; exit 1; fi
  echo "1 passed, 0 failed"
  exit 0
fi

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if check "$root"; then echo "1 passed, 0 failed"; else exit 1; fi
