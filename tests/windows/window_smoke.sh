#!/bin/sh
# The window of zentar.exe under Wine and Xvfb: it opens, takes a key typed
# into it ("Hit any key..."), is led to its end with Esc (the intro, the
# form, the farewell screen that waits for a key) and ends with status 0.
#   tests/windows/window_smoke.sh ZENTAR.EXE   (inside xvfb-run, WINEPREFIX set)
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL window under Wine: $*"; cat err.txt 2>/dev/null; exit 1; }

"$here/wine-run" "$program" --machine 486 --dump dump --trace trace.txt >out.txt 2>err.txt &
pid=$!
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --name '^ZENTAR' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 $pid 2>/dev/null || fail "the program ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || { kill $pid; fail "no window in 30 s"; }
# The start-up report waits for its key; the rest is Esc until the end.
sleep 1
xdotool key --window "$window" x 2>/dev/null
for _ in $(seq 1 40); do
  sleep 0.5
  kill -0 $pid 2>/dev/null || break
  xdotool key --window "$window" Escape 2>/dev/null
done
if kill -0 $pid 2>/dev/null; then kill $pid; fail "still running after 20 s of Esc"; fi
wait $pid
status=$?
[ $status -eq 0 ] || fail "status $status"
grep -q ' key 120$' trace.txt || fail "the typed x did not reach the program"
grep -q "^Well, what'd ya think?" dump/text.txt || fail "the farewell was not shown"
echo "ok the window under Wine opened, took a key and ended"
