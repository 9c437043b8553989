#!/usr/bin/env bash
# Runs a cross-built program under wine64 with the DLLs of the Qt cache and of mingw on its
# path: CMake's emulator for the Windows build (test discovery and CTest), and by hand:
#   QT_PREFIX=<Qt cache folder> scripts/windows/wine-run.sh build-windows/src/app/patchloom-run.exe --help
# The wine prefix is WINEPREFIX, else one per user in ~/.cache/patchloom/windows/wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${QT_PREFIX:?the Qt cache folder (scripts/windows/build-deps.sh prints it)}"
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/patchloom/windows/wine}
mkdir -p "$WINEPREFIX"
. "$here/wine-env.sh"
exec "$WINE" "$@"
