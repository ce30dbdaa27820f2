#!/bin/bash
# make deb: the package passes lintian with no errors and no warning about
# its manual pages, holds what make install installs (the manual pages
# compressed, as Debian asks), carries the program's version, installs with
# dpkg and runs.
#   deb_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"

(cd "$BUILD" && cpack -G DEB -B "$SCRATCH/deb") >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
version=$(program_version)
arch=$(dpkg --print-architecture)
DEB=$SCRATCH/deb/zentar_${version}_${arch}.deb
[ -f "$DEB" ] || { echo "FAIL: no $(basename "$DEB") in: $(ls "$SCRATCH/deb")" >&2; exit 1; }

# lintian exits non-zero on an error; its other tags are printed for the log.
lintian --allow-root --display-info "$DEB" >"$SCRATCH/lintian" 2>&1 ||
  fail "lintian: $(cat "$SCRATCH/lintian")"
grep -q '^E: ' "$SCRATCH/lintian" && fail "lintian errors: $(grep '^E: ' "$SCRATCH/lintian")"
# Every program has its manual page, and the pages read clean.
manual_tags=$(grep -E '^[EW]: .*(no-manual-page|binary-without-manpage|manpage|manual-page|groff-message)' \
  "$SCRATCH/lintian")
[ -z "$manual_tags" ] || fail "lintian on the manual pages: $manual_tags"
cat "$SCRATCH/lintian"

[ "$(dpkg-deb -f "$DEB" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libpng16-16 zlib1g; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# The same files as the install with the prefix /usr.
install_into "$SCRATCH/root" /usr
expected=$(file_list "$SCRATCH/root" | sed 's|^\(usr/share/man/man[0-9]/.*\.[0-9]\)$|\1.gz|')
actual=$(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
diff -u <(echo "$expected") <(echo "$actual") || fail "the package's files differ from the install"

# apt would install it here: every dependency is known and can be met.
apt-get install -s -q --no-download "$DEB" >"$SCRATCH/apt.log" 2>&1 &&
  grep -q "^Inst zentar " "$SCRATCH/apt.log" || fail "apt-get -s install: $(cat "$SCRATCH/apt.log")"

# Installed by dpkg into an empty root of its own, and run from there.
R=$SCRATCH/dpkg-root
mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates"
touch "$R/var/lib/dpkg/status"
dpkg --root="$R" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$DEB" >"$SCRATCH/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$SCRATCH/dpkg.log")"
[ "$("$R/usr/bin/zentar" --version)" = "zentar $version" ] || fail "the packaged program does not run"
mkdir -p "$SCRATCH/run" && cd "$SCRATCH/run" || exit 1
"$R/usr/bin/zentar" --headless --keys 'x{wait 300} {Esc}' --dump dump >/dev/null 2>&1 ||
  fail "the packaged program's headless run failed"
grep -q "Well, what'd ya think?" dump/text.txt 2>/dev/null || fail "the packaged program's run ended early"

finish
