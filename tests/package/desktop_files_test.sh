#!/usr/bin/env bash
# The desktop entry, the command files' type and the AppStream entry: each valid for the tools
# that read them, and all three where `cmake --install` puts them.
#
#   desktop_files_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "desktop_files_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
share=$work/prefix/share
desktop=$share/applications/org.patchloom.patchloom.desktop
mime=$share/mime/packages/patchloom.xml
metainfo=$share/metainfo/org.patchloom.patchloom.metainfo.xml
for file in "$desktop" "$mime" "$metainfo"; do
  [ -f "$file" ] || fail "cmake --install did not install $file"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
# --pedantic: not even a hint is left.
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli refused the metainfo file"
[ -z "$(appstreamcli validate --pedantic --no-net "$metainfo" | grep -E '^[EWIP]:')" ] ||
  fail "appstreamcli has hints on the metainfo file"
# The desktop entry is named for the AppStream id, which the program also gives as its desktop
# file name, so that a desktop groups its windows under the entry.
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the desktop entry is not named $id.desktop"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo file does not launch $id.desktop"

# The type the desktop entry opens is the one the mime package gives *.tbt.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo file does not name $type"

# shared-mime-info compiles the package and maps *.tbt to the type.
update-mime-database "$share/mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fail "update-mime-database failed"; }
grep -qx "$type:\*\.tbt" "$share/mime/globs" || fail "*.tbt is not of type $type: $(cat "$share/mime/globs")"
echo "desktop_files_test: the desktop entry, $type and the metainfo file are valid and installed"
