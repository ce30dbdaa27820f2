#!/bin/sh
# The window of zentar.exe under Wine and Xvfb: it opens, takes a key typed
# into it ("Hit any key..."), is led to its end with Esc (the intro, the
# form, the farewell screen that waits for a key) and ends with status 0;
# and Ctrl+C (which Wine hands the program as the console's Ctrl+C event)
# ends a second run with status 130, nothing saved.
#   tests/windows/window_smoke.sh ZENTAR.EXE   (inside xvfb-run, WINEPREFIX set)
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL window under Wine: $*"; cat err.txt 2>/dev/null; exit 1; }

# Starts the program in its window; sets pid and window.
start() {
  rm -rf dump trace.txt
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
  sleep 1
}

# Waits up to 10 s for the program to end; sets status.
finish() {
  for _ in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $pid 2>/dev/null; then kill -9 $pid; fail "$1: still running"; fi
  wait $pid
  status=$?
}

start
# The start-up report waits for its key; the rest is Esc until the end.
xdotool key --window "$window" x 2>/dev/null
for _ in $(seq 1 40); do
  sleep 0.5
  kill -0 $pid 2>/dev/null || break
  xdotool key --window "$window" Escape 2>/dev/null
done
finish "after 20 s of Esc"
[ $status -eq 0 ] || fail "status $status"
grep -q ' key 120$' trace.txt || fail "the typed x did not reach the program"
grep -q "^Well, what'd ya think?" dump/text.txt || fail "the farewell was not shown"
echo "ok the window under Wine opened, took a key and ended"

start
kill -INT $pid
finish "after Ctrl+C"
[ $status -eq 130 ] || fail "Ctrl+C: status $status"
grep -q "interrupted" err.txt || fail "Ctrl+C: nothing said"
[ -z "$(ls | grep -i '\.app$')" ] || fail "Ctrl+C: a file was saved"
echo "ok Ctrl+C ends the window under Wine with status 130"
