#!/usr/bin/env bash
# `make demo` as a user runs it: scripts/run-demo.sh succeeds and leaves nothing in the user's
# own settings or data folders (no remembered value, no backup of the demo's run).
#
#   demo_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/patchloom-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config" "$work/home/.local/share"

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  DEMO_RUN_DIR=$work/demo-run \
  bash "$source_dir/scripts/run-demo.sh" "$(realpath --relative-to="$source_dir" "$build_dir")" \
  >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; exit 1; }
grep -q "'AddNewsletter' has been processed successfully\|has been processed successfully" "$work/demo.log" ||
  { cat "$work/demo.log"; echo "the demo's run did not succeed" >&2; exit 1; }
test -d "$work/demo-run/project" || { echo "no fresh copy for the window" >&2; exit 1; }
left=$(find "$work/home" -mindepth 1 -not -path "$work/home/.config" -not -path "$work/home/.local" \
  -not -path "$work/home/.local/share" | head -5)
if [ -n "$left" ]; then
  echo "the demo wrote into the user's folders:" >&2
  echo "$left" >&2
  exit 1
fi
echo "make demo: ran, and left the user's settings and backups alone"
