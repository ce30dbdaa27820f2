#!/bin/bash
# make deb: two packages, zentar (the programs with their headless and
# terminal front ends, for a server too) and zentar-window (the window and
# the desktop's files). Both pass lintian with no error or warning, carry the
# program's version, hold together what make install installs (the manual
# pages compressed, as Debian asks), and have the dependencies they should:
# zentar none of SDL or X and recommends zentar-window, which depends on it.
# zentar installed alone runs headless and in a terminal; with zentar-window
# the window's module is there.
#   deb_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"

(cd "$BUILD" && cpack -G DEB -B "$SCRATCH/deb") >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
version=$(program_version)
arch=$(dpkg --print-architecture)
DEB=$SCRATCH/deb/zentar_${version}_${arch}.deb
WINDOW_DEB=$SCRATCH/deb/zentar-window_${version}_${arch}.deb
for deb in "$DEB" "$WINDOW_DEB"; do
  [ -f "$deb" ] || { echo "FAIL: no $(basename "$deb") in: $(ls "$SCRATCH/deb")" >&2; exit 1; }
done

# lintian exits non-zero on an error; its other tags are printed for the log.
lintian --allow-root --display-info "$DEB" "$WINDOW_DEB" >"$SCRATCH/lintian" 2>&1 ||
  fail "lintian: $(cat "$SCRATCH/lintian")"
grep -E '^[EW]: ' "$SCRATCH/lintian" && fail "lintian errors or warnings: $(grep -E '^[EW]: ' "$SCRATCH/lintian")"
cat "$SCRATCH/lintian"

for deb in "$DEB" "$WINDOW_DEB"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): version not $version"
done
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libpng16-16 zlib1g libchafa0 libtermkey1; do
  grep -q "$library" <<<"$depends" || fail "zentar's Depends lacks $library: $depends"
done
desktop=$(grep -oiE 'lib(sdl[^ ,]*|x11[^ ,]*|xcb[^ ,]*|wayland[^ ,]*|gl[^i][^ ,]*|egl[^ ,]*|dbus[^ ,]*|drm[^ ,]*)' <<<"$depends")
[ -z "$desktop" ] || fail "zentar depends on a desktop's libraries: $desktop"
[ "$(dpkg-deb -f "$DEB" Recommends)" = "zentar-window" ] ||
  fail "zentar recommends '$(dpkg-deb -f "$DEB" Recommends)', not zentar-window"
window_depends=$(dpkg-deb -f "$WINDOW_DEB" Depends)
for need in "zentar (= $version)" libsdl2 console-setup-linux; do
  grep -qF "$need" <<<"$window_depends" || fail "zentar-window's Depends lacks $need: $window_depends"
done

# Together the same files as the install with the prefix /usr; the window's
# module and the desktop's files in zentar-window, the rest in zentar.
deb_files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort; }
install_into "$SCRATCH/root" /usr
expected=$(file_list "$SCRATCH/root" | sed 's|^\(usr/share/man/man[0-9]/.*\.[0-9]\)$|\1.gz|')
actual=$( (deb_files "$DEB"; deb_files "$WINDOW_DEB") | LC_ALL=C sort)
diff -u <(echo "$expected") <(echo "$actual") || fail "the packages' files differ from the install"
window_part='^usr/(lib/zentar/modules/window\.so|share/(applications|icons|metainfo|mime|lintian|doc/zentar-window)/)'
misplaced=$(deb_files "$DEB" | grep -E "$window_part")
[ -z "$misplaced" ] || fail "in zentar, of the window: $misplaced"
misplaced=$(deb_files "$WINDOW_DEB" | grep -vE "$window_part")
[ -z "$misplaced" ] || fail "in zentar-window, not of the window: $misplaced"
deb_files "$DEB" | grep -qx usr/share/doc/zentar/README.md || fail "zentar has no README"

# apt would install them here: every dependency is known and can be met.
apt-get install -s -q --no-download "$DEB" "$WINDOW_DEB" >"$SCRATCH/apt.log" 2>&1 &&
  grep -q "^Inst zentar " "$SCRATCH/apt.log" && grep -q "^Inst zentar-window " "$SCRATCH/apt.log" ||
  fail "apt-get -s install: $(cat "$SCRATCH/apt.log")"

# zentar alone, installed by dpkg into an empty root of its own, and run
# from there: headless, and in a terminal (where plain "zentar" runs, since
# there is no window to open).
R=$SCRATCH/dpkg-root
mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates"
touch "$R/var/lib/dpkg/status"
dpkg_install() {
  dpkg --root="$R" --force-not-root --force-depends --force-script-chrootless \
    --log=/dev/null -i "$@" >"$SCRATCH/dpkg.log" 2>&1 || fail "dpkg -i $*: $(cat "$SCRATCH/dpkg.log")"
}
dpkg_install "$DEB"
[ "$("$R/usr/bin/zentar" --version)" = "zentar $version" ] || fail "the packaged program does not run"
mkdir -p "$SCRATCH/run" && cd "$SCRATCH/run" || exit 1
"$R/usr/bin/zentar" --headless --keys 'x{wait 300} {Esc}' --dump dump >/dev/null 2>&1 ||
  fail "the packaged program's headless run failed"
grep -q "Well, what'd ya think?" dump/text.txt 2>/dev/null || fail "the packaged program's run ended early"
if command -v script >/dev/null; then
  env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color \
    script -qec "'$R/usr/bin/zentar' --terminal-graphics symbols --keys 'x{wait 300} {Esc}' --dump tdump" \
    /dev/null </dev/null >"$SCRATCH/terminal.log" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "zentar alone in a terminal: status $status: $(tr -d '\033' <"$SCRATCH/terminal.log" | tail -c 400)"
  grep -q "no window is installed" "$SCRATCH/terminal.log" ||
    fail "zentar alone in a terminal does not say it runs there"
  grep -q "Well, what'd ya think?" tdump/text.txt 2>/dev/null || fail "zentar alone in a terminal ended early"
fi

# With zentar-window, the window's module is where the program looks.
dpkg_install "$WINDOW_DEB"
[ -f "$R/usr/lib/zentar/modules/window.so" ] || fail "zentar-window installs no window module"
dpkg --root="$R" --force-not-root --force-script-chrootless --log=/dev/null -s zentar-window \
  2>/dev/null | grep -q "^Status: install ok installed" || fail "zentar-window is not installed"

finish
