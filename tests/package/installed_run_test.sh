#!/bin/bash
# The installed programs, run headless from another folder: zentar finds its
# data, fills in and saves the golden form, and loads no window library;
# zentar-view finds its data and shows the object.
#   installed_run_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"

ROOT=$SCRATCH/root
install_into "$ROOT" /usr/local
ZENTAR=$ROOT/usr/local/bin/zentar
GOLDEN=$SOURCE/tests/e2e/golden
# Past "Hit any key...", a key later that skips the intro, the fields, and Y.
keys="x{wait 300} $(cat "$GOLDEN/fill_form.keys")y"
keys=${keys//$'\n'/}
keys=${keys//$'\r'/}

mkdir -p "$SCRATCH/elsewhere"
cd "$SCRATCH/elsewhere" || exit 1
LD_DEBUG=libs LD_DEBUG_OUTPUT="$SCRATCH/ld" "$ZENTAR" --headless --keys "$keys" \
  >"$SCRATCH/out" 2>"$SCRATCH/err"
status=$?
[ "$status" = 0 ] || fail "exit status $status: $(cat "$SCRATCH/err")"
if [ -f ZBBS.APP ]; then
  cmp -s ZBBS.APP "$GOLDEN/ZBBS.APP" || fail "ZBBS.APP differs from the golden form"
else
  fail "no ZBBS.APP saved in $(pwd): $(ls)"
fi
grep -q "saved as ZBBS.APP" "$SCRATCH/out" || fail "the farewell does not name ZBBS.APP"

# The installed viewer, from the same folder: it finds the font, the palette
# and the shipped object in its data, and draws what the build's viewer draws
# for a click on the tens of the camera's horizontal angle.
view_keys='{Move 130 159}{Press L}{Release L}{wait 100}{Esc}'
"$ROOT/usr/local/bin/zentar-view" --headless --keys "$view_keys" --dump view \
  >"$SCRATCH/out" 2>"$SCRATCH/err"
status=$?
[ "$status" = 0 ] || fail "zentar-view: exit status $status: $(cat "$SCRATCH/err")"
[ -s "$SCRATCH/err" ] && fail "zentar-view says: $(cat "$SCRATCH/err")"
(cd "$SCRATCH" && "$BUILD/zentar-view" --headless --keys "$view_keys" --dump build-view \
  >/dev/null 2>&1)
cmp -s view/vga.png "$SCRATCH/build-view/vga.png" ||
  fail "the installed zentar-view draws otherwise than the build's"

# Every library the run loaded, also those opened on demand.
loaded=$(cat "$SCRATCH"/ld.* 2>/dev/null | sed -n 's/.*calling init: //p' | sort -u)
[ -n "$loaded" ] || fail "no library loads seen"
window=$(grep -iE 'libSDL|libX11|libwayland|libxcb|libdbus|libpulse|libasound' <<<"$loaded")
[ -z "$window" ] || fail "a headless run loads window libraries: $(echo $window)"
terminal=$(grep -iE 'libchafa|libtermkey|libglib' <<<"$loaded")
[ -z "$terminal" ] || fail "a headless run loads terminal libraries: $(echo $terminal)"

# Without its module the window is refused in one line that names the
# package to install, before any display is looked for, and a headless run
# does not miss it.
rm "$ROOT/usr/local/lib/zentar/modules/window.so"
DISPLAY= WAYLAND_DISPLAY= "$ZENTAR" --keys x >"$SCRATCH/out" 2>"$SCRATCH/err"
status=$?
[ "$status" = 2 ] || fail "a window without its module: status $status, not 2"
grep -q "^zentar: the window is not installed: install the zentar-window package" "$SCRATCH/err" ||
  fail "a window without its module says: $(cat "$SCRATCH/err")"
"$ZENTAR" --headless --keys "x{wait 300} {Esc}" >/dev/null 2>&1 ||
  fail "a headless run fails without the window's module"

finish
