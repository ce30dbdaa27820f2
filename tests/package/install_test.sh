#!/bin/bash
# make install staged in a scratch DESTDIR: the files installed, the desktop
# entry and the metainfo validated, the manual page rendered without a
# warning and naming every option of --help (zentar's and zentar-view's),
# one version everywhere.
#   install_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"

ROOT=$SCRATCH/root
PREFIX=/usr/local
install_into "$ROOT" "$PREFIX"
P=$ROOT$PREFIX
ID=net.zentar.Zentar

# The list of installed files.
if ! diff -u "$SOURCE/tests/package/installed_files.txt" <(file_list "$P"); then
  fail "the installed files differ from tests/package/installed_files.txt"
fi
for program in zentar zentar-view; do
  [ -x "$P/bin/$program" ] || fail "bin/$program is not executable"
done

# The desktop entries (the form's, and the viewer's, kept out of menus) and
# the metainfo.
for entry in $ID ${ID}View; do
  out=$(desktop-file-validate "$P/share/applications/$entry.desktop" 2>&1) ||
    fail "desktop-file-validate $entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate $entry says: $out"
done
grep -qx "Exec=zentar %f" "$P/share/applications/$ID.desktop" || fail "$ID.desktop: no Exec=zentar %f"
grep -qx "MimeType=application/x-zentar-application;" "$P/share/applications/$ID.desktop" ||
  fail "$ID.desktop opens no application files"
grep -qx "Exec=zentar-view %f" "$P/share/applications/${ID}View.desktop" ||
  fail "${ID}View.desktop: no Exec=zentar-view %f"
grep -qx "NoDisplay=true" "$P/share/applications/${ID}View.desktop" ||
  fail "${ID}View.desktop is shown in menus"
out=$(appstreamcli validate --no-net --strict "$P/share/metainfo/$ID.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" \
  "$P/share/metainfo/$ID.metainfo.xml" || fail "the metainfo does not launch $ID.desktop"

# The file types, in a scratch data folder of the desktop's own: a saved
# application and the shipped object are known by their contents (also
# without the name's extension), another file that ends in .APP or .3D is not
# claimed, and the form's entry is the one that opens an application.
D=$SCRATCH/xdg-data
mkdir -p "$D/mime/packages" "$D/applications" "$SCRATCH/files"
cp "$P/share/mime/packages/$ID.xml" "$D/mime/packages/"
cp "$P/share/applications/"*.desktop "$D/applications/"
out=$(XDG_DATA_HOME=$D update-mime-database "$D/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database says: $out"
update-desktop-database "$D/applications" || fail "update-desktop-database failed"
cp "$SOURCE/tests/e2e/golden/ZBBS.APP" "$SCRATCH/files/ZBBS.APP"
cp "$SOURCE/tests/e2e/golden/ZBBS.APP" "$SCRATCH/files/form-without-extension"
cp "$P/share/zentar/ZENTAR.3D" "$SCRATCH/files/ZENTAR.3D"
printf 'not a form\n' >"$SCRATCH/files/OTHER.APP"
printf 'not an object\n' >"$SCRATCH/files/OTHER.3D"
query() { # query DESKTOP xdg-mime-arguments...: xdg-mime as that desktop would run it
  local desktop=$1
  shift
  env -u XDG_CONFIG_HOME HOME="$SCRATCH/home" XDG_DATA_HOME="$D" XDG_DATA_DIRS=/usr/share \
    XDG_CURRENT_DESKTOP="$desktop" xdg-mime query "$@" 2>/dev/null
}
mkdir -p "$SCRATCH/home"
for desktop in "" GNOME; do
  while read -r file want; do
    got=$(query "$desktop" filetype "$SCRATCH/files/$file")
    [ "$got" = "$want" ] || fail "xdg-mime (${desktop:-generic}) says $file is '$got', not $want"
  done <<'TYPES'
ZBBS.APP application/x-zentar-application
form-without-extension application/x-zentar-application
ZENTAR.3D application/x-zentar-object
OTHER.APP text/plain
TYPES
  got=$(query "$desktop" filetype "$SCRATCH/files/OTHER.3D")
  [ "$got" != application/x-zentar-object ] || fail "OTHER.3D is taken for an object file"
done
got=$(query "" default application/x-zentar-application)
[ "$got" = "$ID.desktop" ] || fail "application files open with '$got', not $ID.desktop"
got=$(query "" default application/x-zentar-object)
[ "$got" = "${ID}View.desktop" ] || fail "object files open with '$got', not ${ID}View.desktop"

# The icons: PNGs of each size with an alpha channel, named as the entry says.
grep -qx "Icon=$ID" "$P/share/applications/$ID.desktop" || fail "the entry's icon is not $ID"
for size in 16 32 48 64 128 256; do
  icon=$P/share/icons/hicolor/${size}x${size}/apps/$ID.png
  file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$icon: $(file -b "$icon")"
done

# A manual page renders without a warning in man, mandoc and groff, names
# every option that its program's --help lists, and has the sections given.
#   check_manual PROGRAM SECTION...
check_manual() {
  local program=$1 page=$P/share/man/man6/$1.6 out text options option section
  shift
  out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $program.6: $out"
  [ -z "$out" ] || fail "mandoc -T lint $program.6 says: $out"
  out=$(groff -ww -man -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww $program.6 says: $out"
  text=$(MANWIDTH=2000 man --warnings -l "$page" 2>"$SCRATCH/man.err")
  [ -s "$SCRATCH/man.err" ] && fail "man -l $program.6 says: $(cat "$SCRATCH/man.err")"
  [ -n "$text" ] || fail "man -l $program.6 shows nothing"
  options=$("$P/bin/$program" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z0-9-]+' |
    grep -oE -- '--[a-z0-9-]+')
  [ -n "$options" ] || fail "no options in $program --help"
  for option in $options; do
    grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$text" ||
      fail "the manual $program.6 lacks $option"
  done
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO" "$@"; do
    grep -qx "$section" <<<"$text" || fail "the manual $program.6 has no section $section"
  done
  printf '%s\n' "$text" >"$SCRATCH/$program.txt"
}
check_manual zentar KEYS "KEY SCRIPTS" "FRONT ENDS" "SETTINGS FILE" "SCREEN READER" ENVIRONMENT \
  "OPTIONS FOR TESTS"
check_manual zentar-view KEYS "KEY SCRIPTS" "THE FIELDS"
# zentar's manual: a part for each front end; every option of --help that is
# a lasting preference named as a key of the settings file; the options for
# tests in their own section and not in --help.
for part in "The window" "The terminal" "The web page" "Headless"; do
  grep -qx "   $part" "$SCRATCH/zentar.txt" || fail "zentar.6 has no part \"$part\" in FRONT ENDS"
done
settings=$(sed -n '/^SETTINGS FILE$/,/^[A-Z][A-Z ]*$/p' "$SCRATCH/zentar.txt" | sed '1d;$d')
for option in $("$P/bin/zentar" --help | grep -oE '^ +--[a-z0-9-]+' | sed 's/^ *--//'); do
  case $option in help | version) continue ;; esac
  grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$settings" ||
    fail "zentar.6's SETTINGS FILE does not name the key $option"
done
tests_part=$(sed -n '/^OPTIONS FOR TESTS$/,/^[A-Z][A-Z ]*$/p' "$SCRATCH/zentar.txt")
grep -q -- "--fail-alloc N" <<<"$tests_part" || fail "zentar.6's OPTIONS FOR TESTS lacks --fail-alloc"
"$P/bin/zentar" --help | grep -q -- "--fail-alloc" && fail "zentar --help offers --fail-alloc"
"$P/bin/zentar" --fail-alloc 0 --version >/dev/null || fail "zentar no longer takes --fail-alloc"
# Each names the other.
grep -q "zentar-view(6)" "$SCRATCH/zentar.txt" || fail "zentar.6 does not point to zentar-view(6)"
grep -q "zentar(6)" "$SCRATCH/zentar-view.txt" || fail "zentar-view.6 does not point to zentar(6)"

# One version: the program's, in the manual's footer and the metainfo.
version=$(program_version)
[ -n "$version" ] || fail "zentar --version names no version"
[ "$("$P/bin/zentar" --version)" = "zentar $version" ] || fail "the installed program's version"
for page in zentar zentar-view; do
  title=$(tr a-z A-Z <<<"$page")
  title=${title//-/[\\]-}  # ZENTAR\-VIEW
  grep -q "^\.TH $title 6 [0-9-]* \"zentar $version\"" "$P/share/man/man6/$page.6" ||
    fail "the manual $page.6 is not of $version"
done
grep -q "<release version=\"$version\"" "$P/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo's release is not $version"
zcat "$P/share/doc/zentar/changelog.gz" | head -1 | grep -q "^zentar ($version)" ||
  fail "the changelog's last entry is not $version"

finish
