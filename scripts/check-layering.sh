#!/usr/bin/env bash
# The portable core sees the system only through src/platform: no Windows headers in it.
root="${1:-$(dirname "$0")/..}"
hits=$(grep -rnIiE '#\s*include\s*[<"](windows|winuser|wingdi|winbase|shlobj|objbase|wincodec|commctrl)\.h' \
  "$root/src/settings" "$root/src/capture" "$root/src/recognition" "$root/src/imaging" "$root"/src/platform/*.h 2>/dev/null)
if [ -n "$hits" ]; then
  echo "The portable core includes Windows headers:"; echo "$hits"; exit 1
fi
echo "1 passed, 0 failed"
