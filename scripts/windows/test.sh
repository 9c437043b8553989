#!/usr/bin/env bash
# `make test-windows`: cross-builds the test suite for Windows (BUILD_DIR, default
# build-windows-tests) and runs it under wine64 with CTest, leaving out what
# tests/windows/not-under-wine.txt names; then the example shop against Linux byte for byte
# and the setup program installed and uninstalled under wine.
#   scripts/windows/test.sh [JOBS] [BUILD_DIR] [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR]
set -euo pipefail
jobs=${1:-4}
build=${2:-build-windows-tests}
linux=${3:-build}
windows=${4:-build-windows}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

bash "$here/build.sh" "$jobs" "$windows"
prefix=$(cat "$windows/qt-prefix.txt")
if [ "$(cat "$build/qt-prefix.txt" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/windows-mingw64.cmake" -DBUILD_TESTING=ON
fi
echo "$prefix" >"$build/qt-prefix.txt"
cmake --build "$build" -j "$jobs"

# One wine prefix for the run, made before the tests start so that they do not race to make it.
export QT_PREFIX=$prefix
export WINEPREFIX=$(cd "$build" && pwd)/wine
bash "$here/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
left_out=$(sed -n 's/^test: *\([^ ]*\).*/\1/p' "$top/tests/windows/not-under-wine.txt" | paste -sd'|')
# The windows run on a virtual X server: wine draws them there.
(cd "$build" && xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout 120 \
  ${left_out:+-E "^($left_out)\$"})

[ -x "$linux/src/app/patchloom-run" ] || make -C "$top" build BUILD_DIR="$linux"
bash "$here/test-shop.sh" "$linux" "$windows"
bash "$here/package.sh" "$windows" >/dev/null
bash "$here/test-installer.sh" "$windows"
