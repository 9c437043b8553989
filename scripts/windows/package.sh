#!/usr/bin/env bash
# The Windows packages of a Windows build folder: a zip of both programs with exactly the DLLs
# and Qt plugins they load, and a setup program made with Debian's NSIS (makensis).
#   scripts/windows/package.sh [BUILD_DIR]    ->  BUILD_DIR/patchloom-VERSION-windows-x64.zip
#                                                 BUILD_DIR/patchloom-VERSION-setup.exe
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
qt=$(cat "$build/qt-prefix.txt")
version=$(sed -n 's/^project(Patchloom VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
stage=$build/package/Patchloom
rm -rf "$build/package"
mkdir -p "$stage"

cp "$build/src/app/patchloom.exe" "$build/src/app/patchloom-run.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
# The plugins Qt loads by name at run time: the Windows platform and style, the SQL drivers.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll sqldrivers/qsqlite.dll \
  sqldrivers/qsqlodbc.dll; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done

# The DLLs: what the programs and plugins import, and what those import in turn, found in Qt's
# and mingw's folders; the rest are the system's own.
search=("$qt/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  /usr/x86_64-w64-mingw32/lib)
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage"/*.exe "$stage"/*/*.dll)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    for dir in "${search[@]}"; do
      found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
      if [ -n "$found" ]; then
        cp "$found" "$stage/"
        queue+=("$stage/$(basename "$found")")
        break
      fi
    done
  done
done
find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
cp "$top/README.md" "$stage/README.txt"
cp "$top/docs/windows.md" "$stage/WINDOWS.txt"

# What the setup installs and the uninstaller removes, file by file (NSIS takes the host's paths
# for File, and Windows paths below $INSTDIR).
: >"$build/package/files.nsh"
: >"$build/package/remove.nsh"
while read -r dir; do
  below=${dir#.}
  printf 'SetOutPath "$INSTDIR%s"\n' "${below//\//\\}" >>"$build/package/files.nsh"
  while read -r file; do
    printf 'File "%s"\n' "$stage/${file#./}" >>"$build/package/files.nsh"
    relative=${file#./}
    printf 'Delete "$INSTDIR\\%s"\n' "${relative//\//\\}" >>"$build/package/remove.nsh"
  done < <(cd "$stage" && find "$dir" -maxdepth 1 -type f | sort)
done < <(cd "$stage" && find . -type d | sort)
while read -r dir; do
  relative=${dir#./}
  printf 'RMDir "$INSTDIR\\%s"\n' "${relative//\//\\}" >>"$build/package/remove.nsh"
done < <(cd "$stage" && find . -mindepth 1 -type d | sort -r)

zip_file=$build/patchloom-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$build/package" && zip -qr "$zip_file" Patchloom)

# The icon of the programs, the shortcut and the command files, from the scalable one.
rsvg-convert -w 256 -h 256 "$top/data/patchloom.svg" -o "$build/package/patchloom.png"
convert "$build/package/patchloom.png" -define icon:auto-resize=256,48,32,16 \
  "$build/package/patchloom.ico"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$build/package/patchloom.ico" \
  -DOUTFILE="$build/patchloom-$version-setup.exe" "$here/patchloom.nsi"
echo "$zip_file"
echo "$build/patchloom-$version-setup.exe"
