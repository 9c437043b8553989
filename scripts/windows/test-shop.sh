#!/usr/bin/env bash
# The example shop changed by patchloom-run.exe under wine, named with backslashes and a drive
# letter, against the same run of the Linux patchloom-run: every file of the project, CR LF files
# and the SQLite database among them, must come out with the same bytes.
#   scripts/windows/test-shop.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
linux=$(cd "${1:?the Linux build folder}" && pwd)
windows=$(cd "${2:?the Windows build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

bash "$top/scripts/prepare-example.sh" "$work/linux" >/dev/null
bash "$top/scripts/prepare-example.sh" "$work/windows" >/dev/null
bash "$top/scripts/prepare-example.sh" "$work/pristine" >/dev/null
(cd "$work/linux" && XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  "$linux/src/app/patchloom-run" cmd/add-newsletter.tbt "$work/linux/project" </dev/null >"$work/linux.out" 2>&1)

export QT_PREFIX=$(cat "$windows/qt-prefix.txt")
export WINEPREFIX=$work/wine
# Z: is the host's root under wine: the project as a Windows program names it.
root="Z:${work//\//\\}\\windows\\project"
(cd "$work/windows" && bash "$here/wine-run.sh" "$windows/src/app/patchloom-run.exe" \
  'cmd\add-newsletter.tbt' "$root" </dev/null >"$work/windows.out" 2>&1) || {
  cat "$work/windows.out" >&2
  echo "test-shop: the Windows run failed" >&2
  exit 1
}
grep -q "processed successfully" "$work/windows.out" || { cat "$work/windows.out" >&2; exit 1; }

status=0
if ! diff -r "$work/linux/project" "$work/windows/project" >"$work/diff.txt"; then
  echo "test-shop: the Windows run changed other bytes than the Linux run:" >&2
  head -40 "$work/diff.txt" >&2
  status=1
fi
# Not two runs that both did nothing: the pages, the styles and the database changed.
changed=$(diff -rq "$work/pristine/project" "$work/windows/project" | wc -l || true)
if [ "$changed" -lt 5 ]; then
  echo "test-shop: the Windows run changed only $changed files" >&2
  status=1
fi
[ $status -eq 0 ] && echo "test-shop: $changed changed files, the same bytes as on Linux"
exit $status
