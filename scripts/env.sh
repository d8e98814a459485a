# Shared paths and Wine variables for the project's scripts. Source it; do not run it.
ORB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORB_WORK="${ORB_WORK:-$ORB_ROOT/.work}"           # everything built or fetched, outside git
export WINEPREFIX="${WINEPREFIX:-$ORB_WORK/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
ORB_DEPS="$ORB_WORK/deps"
ORB_JPEG_PREFIX="$ORB_DEPS/libjpeg-turbo-mingw"
ORB_JPEG_X86_PREFIX="$ORB_DEPS/libjpeg-turbo-mingw-i686"
ORB_GBENCH_PREFIX="$ORB_DEPS/benchmark-mingw"
