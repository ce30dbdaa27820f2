#!/bin/sh
# The settings file on Windows is %APPDATA%\zentar\zentar.conf: --help names
# it, and a setting there takes effect (inside Xvfb, WINEPREFIX set; the
# file is removed again).
#   tests/windows/settings_test.sh ZENTAR.EXE
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
: "${WINEPREFIX:?}"
folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/zentar"
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$folder"' EXIT
fail() { echo "FAIL the settings file on Windows: $*"; exit 1; }
[ ! -e "$folder" ] || fail "$folder is there already"

"$here/wine-run" "$program" --help >"$dir/help.txt" 2>&1
grep -q 'Settings file: C:\\users\\.*\\AppData\\Roaming\\zentar\\zentar.conf' "$dir/help.txt" ||
  fail "--help names no such file: $(grep -i 'settings file' "$dir/help.txt")"
mkdir -p "$folder"
printf '# a machine without a coprocessor\r\nmachine 386sx\r\n' >"$folder/zentar.conf"
cd "$dir" || exit 1
"$here/wine-run" "$program" --headless --keys "{Esc}" --dump dump >out.txt 2>err.txt
grep -q '^No math coprocessor detected' dump/text.txt || fail "the setting did not take: $(cat err.txt)"
echo "ok the settings file is %APPDATA%\\zentar\\zentar.conf"
