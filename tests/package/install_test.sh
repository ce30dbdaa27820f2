#!/bin/bash
# make install staged in a scratch DESTDIR: the files installed, the desktop
# entry and the metainfo validated, the manual page rendered without a
# warning and naming every option of --help, one version everywhere.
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
[ -x "$P/bin/zentar" ] || fail "bin/zentar is not executable"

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

# The manual page renders without a warning in man, mandoc and groff.
MAN=$P/share/man/man6/zentar.6
out=$(mandoc -T lint -W warning "$MAN" 2>&1) || fail "mandoc -T lint: $out"
[ -z "$out" ] || fail "mandoc -T lint says: $out"
out=$(groff -ww -man -z "$MAN" 2>&1)
[ -z "$out" ] || fail "groff -ww says: $out"
text=$(MANWIDTH=2000 man --warnings -l "$MAN" 2>"$SCRATCH/man.err")
[ -s "$SCRATCH/man.err" ] && fail "man -l says: $(cat "$SCRATCH/man.err")"
[ -n "$text" ] || fail "man -l shows nothing"

# ... and names every option that --help lists.
options=$("$P/bin/zentar" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+')
[ -n "$options" ] || fail "no options in --help"
for option in $options; do
  grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$text" || fail "the manual lacks $option"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "KEY SCRIPTS" "EXIT STATUS" FILES EXAMPLES; do
  grep -qx "$section" <<<"$text" || fail "the manual has no section $section"
done

# One version: the program's, in the manual's footer and the metainfo.
version=$(program_version)
[ -n "$version" ] || fail "zentar --version names no version"
[ "$("$P/bin/zentar" --version)" = "zentar $version" ] || fail "the installed program's version"
grep -q "^\.TH ZENTAR 6 [0-9-]* \"zentar $version\"" "$MAN" || fail "the manual is not of $version"
grep -q "<release version=\"$version\"" "$P/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo's release is not $version"
zcat "$P/share/doc/zentar/changelog.gz" | head -1 | grep -q "^zentar ($version)" ||
  fail "the changelog's last entry is not $version"

finish
