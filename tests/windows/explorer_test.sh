#!/bin/sh
# zentar.exe started as Explorer starts it, in a console of its own that
# closes with it (wine start makes one): a failed run shows its words in a
# message box that waits for the user; a good run shows none (inside Xvfb,
# WINEPREFIX set).
#   tests/windows/explorer_test.sh ZENTAR.EXE
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
: "${WINEPREFIX:?}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL started as from Explorer: $*"; exit 1; }
cp "$program" "$dir/zentar.exe"
cd "$dir" || exit 1

# The message box's window, if one shows within $1 tenths of a second.
box() {
  for _ in $(seq 1 "$1"); do
    window=$(xdotool search --name '^ZENTAR-NET Application$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && { echo "$window"; return; }
    sleep 0.1
  done
}

# Waits up to 20 s for the run to end; its status.
ended() {
  for _ in $(seq 1 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then kill -9 "$1"; fail "$2: still running"; fi
  wait "$1"
}

"$here/wine-run" start /wait zentar.exe --no-such-option &
run=$!
window=$(box 200)
[ -n "$window" ] || { kill "$run"; fail "a failed run showed no message box"; }
sleep 1
kill -0 "$run" 2>/dev/null || fail "the run ended without waiting for the message box"
xdotool windowfocus --sync "$window" key Return 2>/dev/null
ended "$run" "after the message box's OK"
status=$?
[ $status -eq 2 ] || fail "the failed run ended with $status, not 2"
echo "ok a failed run started as from Explorer says why in a message box"

"$here/wine-run" start /wait zentar.exe --headless --keys "x{wait 300}{Esc}" &
run=$!
ended "$run" "a good run"
status=$?
[ $status -eq 0 ] || fail "the good run ended with $status"
[ -z "$(box 1)" ] || fail "a good run showed a message box"
echo "ok a good run started as from Explorer shows no message box"
