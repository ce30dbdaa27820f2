#!/bin/bash
# The installed program in its window on a real X server (Xvfb): it opens the
# window front end's module from the install, and the window carries the
# program's icon.
#   installed_window_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"
for tool in Xvfb xprop xdotool; do
  # Under CI a missing tool fails the stage instead of skipping it.
  command -v $tool >/dev/null || {
    echo "SKIP: $tool is not installed"
    if [ "${CI:-}" = true ]; then exit 1; fi
    exit 77
  }
done

install_into "$SCRATCH/root" /usr/local
ZENTAR=$SCRATCH/root/usr/local/bin/zentar

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$SCRATCH/display" \
  >"$SCRATCH/xvfb.log" 2>&1 &
xvfb=$!
zentar=""
stop() {
  [ -n "$zentar" ] && kill "$zentar" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap 'stop; [ -n "${KEEP:-}" ] || rm -rf "$SCRATCH"' EXIT
for _ in $(seq 100); do [ -s "$SCRATCH/display" ] && break; sleep 0.1; done
[ -s "$SCRATCH/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$SCRATCH/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -1 "$SCRATCH/display")

mkdir -p "$SCRATCH/run" && cd "$SCRATCH/run" || exit 1
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$ZENTAR" >"$SCRATCH/out" 2>"$SCRATCH/err" &
zentar=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "ZENTAR-NET Application" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$zentar" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  fail "no window: $(cat "$SCRATCH/err")"
else
  xprop -id "$window" _NET_WM_ICON | head -1 | grep -q "Icon (64 x 64)" ||
    fail "the window has no 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON | head -1)"
  maps=$(cat "/proc/$zentar/maps")
  grep -q "/usr/local/lib/zentar/modules/window.so" <<<"$maps" ||
    fail "the window front end was not opened from the install's lib/zentar/modules"
  grep -q "libSDL2" <<<"$maps" || fail "the window runs without SDL?"
fi

finish
