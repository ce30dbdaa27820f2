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

# The desktop entry and the metainfo.
out=$(desktop-file-validate "$P/share/applications/$ID.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
out=$(appstreamcli validate --no-net --strict "$P/share/metainfo/$ID.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" \
  "$P/share/metainfo/$ID.metainfo.xml" || fail "the metainfo does not launch $ID.desktop"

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
check_manual zentar KEYS "KEY SCRIPTS"
check_manual zentar-view KEYS "KEY SCRIPTS" "THE FIELDS"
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
