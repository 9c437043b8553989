#!/usr/bin/env bash
# Cross-builds Qt (Core, Gui, Widgets, Sql with the SQLite and ODBC drivers, Test, the Windows
# platform and style plugins) and SQLite for Windows from Debian's own source packages, once, into
# a cache folder outside the clone. The folder's name holds every version that goes into it and
# a digest of this script and the toolchain file, so a new version or option builds a new folder
# and an old one is never half reused. Prints the folder.
#
#   scripts/windows/build-deps.sh [JOBS]
#
# PATCHLOOM_WINDOWS_CACHE moves the cache (default ~/.cache/patchloom/windows). Two builds that
# start at once take turns on a lock; the second finds the finished folder. A folder appears
# under its final name only when complete (built beside it, then renamed).
set -euo pipefail

jobs=${1:-4}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
toolchain=$repo/cmake/windows-mingw64.cmake
cache=${PATCHLOOM_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/patchloom/windows}

version_of() { dpkg-query -W -f='${Version}' "$1"; }

# The host tools (moc, rcc, uic) are Debian's Qt, which must be the same version as the source.
qt_version=$(version_of qt6-base-dev-tools)
sqlite_version=$(version_of libsqlite3-0)
mingw_version=$(version_of g++-mingw-w64-x86-64-posix)
digest=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
key="qt-${qt_version}-sqlite-${sqlite_version}-mingw-${mingw_version}-${digest}"
key=${key//[^A-Za-z0-9._+-]/_}
prefix=$cache/$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache/$key.building.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage"

# The sources, from a private deb-src list built from the system's own mirror, so the system's
# sources list stays as it is.
mirror=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
  | grep -v security | head -1 | sed -E 's/^URIs: *//; s/^deb (\[[^]]*\] )?//; s/ .*//' || true)
mirror=${mirror:-http://deb.debian.org/debian}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$work/apt/lists/partial"
printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "$mirror" "$suite" "$suite" >"$work/apt/src.sources"
printf '\nTypes: deb-src\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "${mirror%/debian}/debian-security" "$suite" >>"$work/apt/src.sources"
apt_opts=(-o "Dir::Etc::sourcelist=$work/apt/src.sources" -o Dir::Etc::sourceparts=-
  -o "Dir::State::Lists=$work/apt/lists" -o Dir::Cache=$work/apt -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq \
  "qt6-base=$qt_version" "sqlite3=$sqlite_version")

# SQLite: the amalgamation made from Debian's source tree on the host, compiled with mingw into
# a static library that the QSQLITE plugin takes in (so no sqlite DLL to ship).
mkdir -p "$work/sqlite"
tar -xf "$work"/sqlite3_*.orig.tar.xz -C "$work/sqlite" --strip-components=1
(cd "$work/sqlite" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
# With the options of Debian's own build (debian/rules), so that a database changed here has the
# bytes it gets on Linux (SQLITE_SECURE_DELETE clears what is freed, for one).
tar -xf "$work"/sqlite3_*.debian.tar.xz -C "$work/sqlite" debian/rules
mapfile -t sqlite_options < <(sed -n '/^export CFLAGS += /,/[^\\]$/p' "$work/sqlite/debian/rules" |
  grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?')
[ ${#sqlite_options[@]} -gt 5 ] || { echo "build-deps: no SQLite options in debian/rules" >&2; exit 1; }
mkdir -p "$stage/include" "$stage/lib"
x86_64-w64-mingw32-gcc-posix -O2 -fno-strict-aliasing "${sqlite_options[@]}" \
  -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
x86_64-w64-mingw32-ar rcs "$stage/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$stage/include/"

# Qt.
mkdir -p "$work/qt"
tar -xf "$work"/qt6-base_*.orig.tar.xz -C "$work/qt" --strip-components=1
mkdir -p "$work/qt-build"
host_cmake=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")
host_cmake=$(dirname "$host_cmake")
(cd "$work/qt-build" && "$work/qt/configure" -prefix "$stage" -release -nomake examples -nomake tests \
  -no-opengl -no-dbus -no-icu -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz \
  -no-feature-network -sql-odbc -sql-sqlite -system-sqlite -no-sql-psql -no-sql-mysql \
  -qt-host-path /usr -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DSQLite3_INCLUDE_DIR="$stage/include" -DSQLite3_LIBRARY="$stage/lib/libsqlite3.a" \
  -DQT_FEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF) >"$work/configure.log" 2>&1 \
  || { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/qt-build" --parallel "$jobs" >"$work/build.log" 2>&1 \
  || { grep -m20 -B2 -A5 'error' "$work/build.log" >&2; exit 1; }
cmake --install "$work/qt-build" >/dev/null

# The folder's name is final only now, and the path Qt recorded is the staging one: move the
# staging prefix where it belongs and keep nothing else.
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
