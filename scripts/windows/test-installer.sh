#!/usr/bin/env bash
# The setup program under wine: installed silently for the user, it puts both programs, the
# Start menu entry and the .tbt file type in place, a command file opens in Patchloom, and the
# uninstaller takes away everything the setup put there.
#   scripts/windows/test-installer.sh [WINDOWS_BUILD_DIR]   (after scripts/windows/package.sh)
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
setup=$(ls "$build"/patchloom-*-setup.exe | head -1)
work=$(mktemp -d)
export QT_PREFIX=$(cat "$build/qt-prefix.txt")
export WINEPREFIX=$work/wine
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
run() { bash "$here/wine-run.sh" "$@"; }
# The installed programs alone, with nothing but the DLLs beside them.
run_installed() { WINEDEBUG=-all /usr/lib/wine/wine64 "$@"; }
fail() { echo "test-installer: $*" >&2; exit 1; }

run cmd /c exit >/dev/null 2>&1 || true
user_dir=$(ls -d "$WINEPREFIX/drive_c/users/"*/ | grep -v Public | head -1)
install_dir=${user_dir}AppData/Local/Programs/Patchloom
menu_dir="${user_dir}AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Patchloom"

run "$setup" /S >/dev/null 2>&1 || fail "the setup program failed"
for f in patchloom.exe patchloom-run.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
  sqldrivers/qsqlite.dll; do
  [ -f "$install_dir/$f" ] || fail "not installed: $f"
done
[ -f "$menu_dir/Patchloom.lnk" ] || fail "no Start menu entry"
run reg query 'HKCU\Software\Classes\.tbt' /ve 2>/dev/null | grep -q Patchloom.CommandFile ||
  fail ".tbt is not a Patchloom command file"
command=$(run reg query 'HKCU\Software\Classes\Patchloom.CommandFile\shell\open\command' /ve 2>/dev/null)
grep -q 'patchloom.exe" "%1"' <<<"$command" || fail "a .tbt does not open with patchloom.exe: $command"
version=$(run_installed "$install_dir/patchloom-run.exe" --version 2>/dev/null) ||
  fail "the installed patchloom-run does not start"
grep -q "^Patchloom " <<<"$version" || fail "unexpected version: $version"

# What the file type's command starts, as Explorer starts it (wine's own ShellExecute reads only
# the machine's classes, not the user's): the window with the command file, until it is closed.
printf 'Proc Hello\r\nEnd Proc\r\n' >"$work/hello.tbt"
program=$(sed -n 's/.*"\(.*patchloom\.exe\)" "%1".*/\1/p' <<<"$command" | tr -d '\r')
[ -n "$program" ] || fail "no program in the command: $command"
(timeout 30 xvfb-run -a env WINEDEBUG=-all /usr/lib/wine/wine64 "$program" \
  "Z:${work//\//\\}\\hello.tbt" >/dev/null 2>&1 || true) &
opened=0
for _ in $(seq 1 200); do
  if pgrep -f 'Programs.Patchloom.patchloom\.exe' >/dev/null; then opened=1; break; fi
  sleep 0.1
done
sleep 2
pgrep -f 'Programs.Patchloom.patchloom\.exe' >/dev/null || opened=0  # and it stays up
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
wait || true
[ $opened -eq 1 ] || fail "the file type's command did not start Patchloom"

run "$install_dir/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
# The uninstaller copies itself away and finishes from there.
for _ in $(seq 1 100); do [ -e "$install_dir" ] || break; sleep 0.1; done
[ ! -e "$install_dir" ] || fail "left behind: $(cd "$install_dir" && find . -mindepth 1 | head -5 | tr '\n' ' ')"
[ ! -e "$menu_dir" ] || fail "the Start menu entry is left"
if run reg query 'HKCU\Software\Classes\Patchloom.CommandFile' >/dev/null 2>&1; then
  fail "the file type is left"
fi
if run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Patchloom' >/dev/null 2>&1; then
  fail "the uninstall entry is left"
fi
echo "test-installer: installed, a .tbt opened Patchloom, and uninstalled without a trace"
