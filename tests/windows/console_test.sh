#!/bin/sh
# A trace into CON, in a console (Wine makes one for a terminal: script(1)
# gives it one), is written there and the run ends with its own status
# (inside Xvfb, WINEPREFIX set).
#   tests/windows/console_test.sh ZENTAR.EXE
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
: "${WINEPREFIX:?}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL the trace into the console: $*"; exit 1; }
cd "$dir" || exit 1
script -qec "\"$here/wine-run\" \"$program\" --headless --keys 'x{wait 300}{Esc}' --trace CON \
  2>err.txt; echo \"status \$?\" >status.txt" typescript >/dev/null </dev/null
[ "$(cat status.txt)" = "status 0" ] || fail "$(cat status.txt): $(cat err.txt)"
tr -d '\r' <typescript | grep -q "exit 0" || fail "no trace in the console"
echo "ok a trace into CON is written in the console"
