#!/usr/bin/env bash
# Installs what building and testing need on a Debian/Ubuntu machine (run as root; idempotent):
# Debian packages, the ja_JP.UTF-8 locale, a static mingw build of libjpeg-turbo from Debian's
# source package, and a project-local Wine prefix that shows Japanese text.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
mkdir -p "$ORB_WORK" "$ORB_DEPS"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

packages=(
  cmake ninja-build g++ pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64
  xvfb xdotool x11-utils imagemagick fonts-noto-cjk fonts-wine locales
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nasm dpkg-dev python3 python3-pil python3-markdown
  clang libclang-rt-14-dev lld clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian's source packages (libjpeg-turbo, benchmark) need a deb-src twin of the system's entry.
srcfile=/etc/apt/sources.list.d/orbelshutter-src.sources
need_update=0
if [ ! -f "$srcfile" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$srcfile" >/dev/null
  need_update=1
elif [ ! -f "$srcfile" ] && [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/orbelshutter-src.list >/dev/null
  touch "$srcfile" 2>/dev/null || true
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ] || [ ! -f "$ORB_DEPS/.apt-updated" ]; then
  $SUDO apt-get update -q
  touch "$ORB_DEPS/.apt-updated"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine needs ja_JP.UTF-8 to create files with Japanese names under code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
  $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

toolchain="$ORB_ROOT/cmake/mingw-w64-x86_64.cmake"

# libjpeg-turbo, static, for the mingw cross builds: 64-bit, and 32-bit for the x86 program.
build_jpeg() {  # build_jpeg TOOLCHAIN PREFIX
  local work="$ORB_DEPS/src-jpeg"
  if [ ! -f "$work/src/CMakeLists.txt" ]; then
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -q --download-only libjpeg-turbo >/dev/null && dpkg-source -x --skip-patches ./*.dsc src >/dev/null)
  fi
  local build="$work/build-$(basename "$2")"
  rm -rf "$build"
  cmake -S "$work/src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DREQUIRE_SIMD=ON >/dev/null
  cmake --build "$build" --target install >/dev/null
  echo "setup: libjpeg-turbo built into $2"
}
[ -f "$ORB_JPEG_PREFIX/lib/libjpeg.a" ] || build_jpeg "$toolchain" "$ORB_JPEG_PREFIX"
[ -f "$ORB_JPEG_X86_PREFIX/lib/libjpeg.a" ] || build_jpeg "$ORB_ROOT/cmake/mingw-w64-i686.cmake" "$ORB_JPEG_X86_PREFIX"

# Google Benchmark, static, for benchmarks that run under Wine.
if [ ! -f "$ORB_GBENCH_PREFIX/lib/libbenchmark.a" ]; then
  rm -rf "$ORB_DEPS/src-bench" && mkdir -p "$ORB_DEPS/src-bench"
  (cd "$ORB_DEPS/src-bench" && apt-get source -q --download-only benchmark >/dev/null && dpkg-source -x --skip-patches ./*.dsc src >/dev/null)
  cmake -S "$ORB_DEPS/src-bench/src" -B "$ORB_DEPS/src-bench/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ORB_GBENCH_PREFIX" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$ORB_DEPS/src-bench/build" --target install >/dev/null
  echo "setup: Google Benchmark built into $ORB_GBENCH_PREFIX"
fi

# The Wine prefix, with a font replacement so Japanese shows instead of empty boxes.
if [ ! -f "$WINEPREFIX/.orb-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
  cat > "$ORB_WORK/fonts.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="Noto Sans CJK JP"
"MS Shell Dlg"="Noto Sans CJK JP"
"MS Shell Dlg 2"="Noto Sans CJK JP"
"Meiryo UI"="Noto Sans CJK JP"
"Yu Gothic UI"="Noto Sans CJK JP"
REG
  wine regedit /S "$ORB_WORK/fonts.reg" >/dev/null 2>&1
  wineserver -w || true
  grep -q 'MS UI Gothic' "$WINEPREFIX/user.reg" || { echo "setup: font replacement missing from the Wine prefix" >&2; exit 1; }
  touch "$WINEPREFIX/.orb-ready"
  echo "setup: Wine prefix ready at $WINEPREFIX"
fi

# Marlett (from fonts-wine) draws the minimize, maximize and close buttons of a title bar; without
# it they show as the letters "0 1 r". Debian's Wine 8 does not load fonts-wine's folder, not even
# into a new prefix (measured); it reads the prefix's Fonts folder, so the font is copied there.
# Only Marlett is added, so that no other font changes a layout.
fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ -d "$fonts_dir" ] && [ ! -f "$fonts_dir/marlett.ttf" ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$fonts_dir/"
  echo "setup: Marlett added to the Wine prefix"
fi
echo "setup: done"
