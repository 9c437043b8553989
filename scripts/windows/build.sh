#!/usr/bin/env bash
# Cross-builds patchloom.exe and patchloom-run.exe into a build folder (default build-windows),
# with Qt and SQLite from the cache that build-deps.sh fills once.
#
#   scripts/windows/build.sh [JOBS] [BUILD_DIR] [extra cmake options...]
set -euo pipefail

jobs=${1:-4}
build=${2:-build-windows}
shift $(( $# > 2 ? 2 : $# ))
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

bash "$here/install-deps.sh"
prefix=$(bash "$here/build-deps.sh" "$jobs" | tail -1)

# A new Qt cache folder (another version or recipe) needs a configure of its own.
if [ "$(cat "$build/qt-prefix.txt" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/windows-mingw64.cmake" \
    -DBUILD_TESTING=OFF "$@"
fi
echo "$prefix" >"$build/qt-prefix.txt"
cmake --build "$build" -j "$jobs" --target patchloom patchloom-run
