#!/bin/sh
# The zip as a user gets it: its files, the texts in CR LF, the programs'
# icon and version; zentar.exe, started from another folder, finding its data
# files beside itself, and alone in a folder, with the files it carries; and
# its window, with the console font beside it and with the one it carries
# (tests/windows/window_smoke.sh; inside Xvfb, WINEPREFIX set).
#   tests/windows/zip_test.sh ZIP
set -u
here=$(cd "$(dirname "$0")" && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL the zip: $*"; exit 1; }

listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "CONSOLE-FONT.txt CONSOLE.PSF FONTLOW.DAT LICENSE.txt PALETTE.DAT README.txt ZENTAR.3D zentar-view.exe zentar.exe " ] ||
  fail "it holds: $listed"
mkdir "$dir/unpacked" "$dir/elsewhere"
unzip -q "$zip" -d "$dir/unpacked"
for text in README.txt LICENSE.txt CONSOLE-FONT.txt; do
  lines=$(wc -l < "$dir/unpacked/$text")
  crlf=$(grep -c "$(printf '\r')\$" "$dir/unpacked/$text")
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
grep -q "Copyright the zentar developers" "$dir/unpacked/LICENSE.txt" || fail "no licence"
grep -q "^ZENTAR-NET Application [0-9][0-9.]* for Windows" "$dir/unpacked/README.txt" ||
  fail "README.txt names no version"
# What a first user needs: to extract the zip, the form's keys, the acronym.
for said in "First extract the zip" "Enter or Down" "Up  " "Y  " "Field 15, the BBS acronym" \
  "WITHOUT saving" "zentar /?"; do
  grep -qF "$said" "$dir/unpacked/README.txt" || fail "README.txt does not say: $said"
done
# Explorer shows each program's icon and version from its resources; the
# manifest there gives the code page.
for program in zentar zentar-view; do
  x86_64-w64-mingw32-objdump -h "$dir/unpacked/$program.exe" | grep -q '\.rsrc' ||
    fail "$program.exe has no resources"
  strings -el "$dir/unpacked/$program.exe" | grep -qx "$program.exe" || fail "$program.exe has no version"
  # A narrow name is read as UTF-8 (Windows 10 1903 and later).
  strings "$dir/unpacked/$program.exe" | grep -q '<activeCodePage [^>]*>UTF-8</activeCodePage>' ||
    fail "$program.exe does not declare UTF-8 as its code page"
done
cd "$dir/elsewhere" || exit 1
"$here/wine-run" "$dir/unpacked/zentar.exe" --headless --machine 486 --keys "x{wait 300}{Esc}" \
  --dump dump >out.txt 2>err.txt
status=$?
[ $status -eq 0 ] || { cat err.txt; fail "zentar.exe from another folder ended with $status"; }
grep -q "^Well, what'd ya think?" dump/text.txt || fail "no farewell"
[ "$(ls)" = "dump
err.txt
out.txt" ] || fail "left in the folder: $(ls | tr '\n' ' ')"
echo "ok the zip holds its files, and zentar.exe finds its data beside itself"

# zentar.exe alone in an empty folder (as Explorer runs it from inside the
# zip): it carries the data files and the console font. The golden form
# saves the golden file; a file beside it still wins over what it carries.
golden=$here/../e2e/golden
mkdir "$dir/alone"
cp "$dir/unpacked/zentar.exe" "$dir/alone/"
cd "$dir/alone" || exit 1
"$here/wine-run" ./zentar.exe --headless --machine 486 \
  --keys "x{wait 300} $(tr -d '\r\n' <"$golden/fill_form.keys")y" >out.txt 2>err.txt
status=$?
[ $status -eq 0 ] || { cat err.txt; fail "zentar.exe alone ended with $status"; }
cmp -s ZBBS.APP "$golden/ZBBS.APP" || fail "zentar.exe alone did not save the golden file"
[ "$(ls | tr '\n' ' ')" = "ZBBS.APP err.txt out.txt zentar.exe " ] ||
  fail "left beside zentar.exe alone: $(ls | tr '\n' ' ')"
echo "a damaged object file" >ZENTAR.3D
"$here/wine-run" ./zentar.exe --headless --keys "x{wait 300}{Esc}" --dump dump >out.txt 2>err.txt
status=$?
[ $status -eq 1 ] && grep -q "Damaged object file, not loaded: ZENTAR.3D" dump/text.txt ||
  fail "the ZENTAR.3D beside zentar.exe was not the one read (status $status)"
rm -rf ZENTAR.3D dump ZBBS.APP
echo "ok zentar.exe alone runs the golden form with the files it carries; a file beside it wins"
cd "$dir" || exit 1
"$here/window_smoke.sh" "$dir/unpacked/zentar.exe"
# Its window, with the console font it carries.
"$here/window_smoke.sh" "$dir/alone/zentar.exe"
