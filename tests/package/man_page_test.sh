#!/bin/bash
# The manual's generator on a help text with what programs may add: short
# names, '=' values, backslashes, continued lines, arguments, "..." in the
# usage. The page must lint clean and name each row.
#   man_page_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/lib.sh"

cat >"$SCRATCH/help.txt" <<'HELP'
Usage: zentar-view [OPTION]... FILE.3D [MORE]...
Look at an object.

  -h, --help         show this help and exit
  --open=FILE        open FILE \ a path with a backslash
  --gif FILE         write the frames as an animated GIF; a long line that
                     goes on here
  --vsync            .starts with a dot
  FILE.3D            the object to show

Exit status: 0 normal end.
  not an option row
HELP
printf '.TH T 6 2000-01-01 "t @VERSION@"\n.SH SYNOPSIS\n@SYNOPSIS@\n.SH OPTIONS\n@OPTIONS@\n' \
  >"$SCRATCH/t.6.in"
"$BUILD/package/make_man_page" "$SCRATCH/t.6.in" "$SCRATCH/help.txt" "$SCRATCH/t.6" 9.9 2000-01-01 ||
  fail "make_man_page failed"
out=$(mandoc -T lint -W warning "$SCRATCH/t.6" 2>&1) || fail "mandoc -T lint: $out"
[ -z "$out" ] || fail "mandoc -T lint says: $out"
text=$(MANWIDTH=200 man -l "$SCRATCH/t.6" 2>&1)
for want in "zentar-view [OPTION]... FILE.3D [MORE]..." "-h, --help" "--open=FILE" \
  'FILE \ a path with a backslash' "animated GIF; a long line that goes on here." \
  ".starts with a dot." "FILE.3D" "t 9.9"; do
  grep -qF -- "$want" <<<"$text" || fail "the page lacks: $want"
done
grep -qF "not an option row" <<<"$text" && fail "text after the rows became a row"

# A template without the places to fill is refused.
printf '.TH T 6\n' >"$SCRATCH/bad.6.in"
"$BUILD/package/make_man_page" "$SCRATCH/bad.6.in" "$SCRATCH/help.txt" "$SCRATCH/bad.6" 9.9 x \
  2>/dev/null && fail "a template without @OPTIONS@ was accepted"

finish
