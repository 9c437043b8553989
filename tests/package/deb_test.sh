#!/usr/bin/env bash
# The Debian package as `make deb` builds it: what it holds and depends on, and the installed
# patchloom-run run from a scratch root (dpkg -x), so that nothing on this machine is touched.
#
#   deb_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "deb_test: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/patchloom_*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = patchloom ] || fail "wrong package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-odbc; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/patchloom ./usr/bin/patchloom-run ./usr/share/applications/org.patchloom.patchloom.desktop \
    ./usr/share/icons/hicolor/scalable/apps/patchloom.svg ./usr/share/mime/packages/patchloom.xml \
    ./usr/share/metainfo/org.patchloom.patchloom.metainfo.xml \
    ./usr/share/org.kde.syntax-highlighting/syntax/patchloom.xml; do
  grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done

dpkg -x "$deb" "$work/root"
run=$work/root/usr/bin/patchloom-run
version=$("$run" --version)
[ "$version" = "Patchloom 1.20" ] || fail "patchloom-run --version printed: $version"

mkdir -p "$work/site"
printf 'x\r\n' >"$work/site/a.txt"
printf 'Proc FromPackage\r\nInsert(Above, EOF, "a.txt", "//END")\r\ny\r\n//END\r\nEnd Proc\r\n' \
  >"$work/main.tbt"
out=$(XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$run" "$work/main.tbt" "$work/site")
[ "$out" = "'FromPackage' has been processed successfully." ] || fail "the run printed: $out"
cmp -s "$work/site/a.txt" <(printf 'x\r\ny\r\n') || fail "the run did not change a.txt as asked"
echo "deb_test: $(basename "$deb") holds both programs, depends on the Qt drivers and runs"
