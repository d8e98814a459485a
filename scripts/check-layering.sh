#!/usr/bin/env bash
# Holds the code to one direction of includes:
#   ui -> capture -> {recognition, imaging, settings} -> game -> platform interfaces -> nothing,
# with recognition and settings allowed the settings record, texts (what players read) just above
# game for every layer that shows a message, and platform/win32 implementing the interfaces:
# nothing in the core includes it. imgctl (the image library, a product of its own) and the
# program meet only in the files named in their rows: the library's C interface, and what the two
# share. Every folder of src/ with code has a row. The portable core includes no Windows header.
#   check-layering.sh [ROOT]         checks ROOT/src (default: this repository)
#   check-layering.sh --self-test    shows that a planted upward include is caught
set -uo pipefail

# folder (under src/) | folders (or single files) its files may include from, besides their own folder
allowed_table='
platform          |
game              | platform
texts             | game
settings          | texts game platform
recognition       | settings game platform
imaging           | game platform
capture           | recognition imaging settings texts game platform
platform/win32    | platform imgctl/ImgctlExports.h
imgctl            | platform/win32/FileReplace.h platform/win32/DibInfo.h platform/win32/Handles.h platform/ImageLibrary.h
ui                | ui/resources capture recognition imaging settings texts game platform platform/win32
ui/resources      |
'
portable='platform game texts settings recognition imaging capture'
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

if [ "${1:-}" = "--self-test" ]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp -r "$root/src" "$scratch/src"
  check "$scratch" >/dev/null || { echo "the tree itself does not pass"; echo "0 passed, 1 failed"; exit 1; }
  # An upward include: imaging reaching up into capture.
  echo '#include "capture/CaptureTick.h"' >> "$scratch/src/imaging/Resample.h"
  if out=$(check "$scratch"); then echo "a planted upward include went through"; echo "0 passed, 1 failed"; exit 1; fi
  echo "caught: $(echo "$out" | head -1)"
  # A Windows header in the portable core.
  cp "$root/src/imaging/Resample.h" "$scratch/src/imaging/Resample.h"
  echo '#include <windows.h>' >> "$scratch/src/game/GameWindow.h"
  if out=$(check "$scratch"); then echo "a planted Windows header went through"; echo "0 passed, 1 failed"; exit 1; fi
  echo "caught: $(echo "$out" | head -1)"
  # The program reaching inside the library (beyond its C interface).
  cp "$root/src/game/GameWindow.h" "$scratch/src/game/GameWindow.h"
  echo '#include "imgctl/ImgctlInternal.h"' >> "$scratch/src/platform/win32/ImgctlLibrary.h"
  if out=$(check "$scratch"); then echo "an include of the library's inside went through"; echo "0 passed, 1 failed"; exit 1; fi
  echo "caught: $(echo "$out" | head -1)"
  # A new folder of code without a row.
  cp "$root/src/platform/win32/ImgctlLibrary.h" "$scratch/src/platform/win32/ImgctlLibrary.h"
  mkdir "$scratch/src/extra" && echo '#pragma once' > "$scratch/src/extra/Extra.h"
  if out=$(check "$scratch"); then echo "a folder without a row went through"; echo "0 passed, 1 failed"; exit 1; fi
  echo "caught: $(echo "$out" | head -1)"
  echo "1 passed, 0 failed"
  exit 0
fi

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if check "$root"; then echo "1 passed, 0 failed"; else exit 1; fi
