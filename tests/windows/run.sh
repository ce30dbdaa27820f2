#!/bin/sh
# Every Windows test, under Wine (the prefix in WINEPREFIX, made by the
# Makefile) and one Xvfb, which Wine wants even for a console program:
#   tests/windows/run.sh NATIVE_BUILD WINDOWS_BUILD
# the import tables; the Windows platform file's own tests; the golden
# frames and file of tests/e2e and the cases
# of tests/windows, both run against zentar.exe; the settings file; the zip
# (the newest in the Windows build's parent folder), with the window's smoke
# test of the unpacked program.
set -u
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
: "${WINEPREFIX:?}"
"$here/imports.sh" "$windows/zentar.exe" "$windows/zentar-view.exe" || exit 1
export ZENTAR_E2E_PROGRAM="$here/wine-run $windows/zentar.exe"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  status=0
  "$2/wine-run" "$3/test_platform_win32.exe" || status=1
  "$1/tests/e2e/test_e2e" --gtest_filter="GoldenFrames.*" || status=1
  "$1/tests/windows/test_windows" || status=1
  "$2/settings_test.sh" "$3/zentar.exe" || status=1
  "$2/console_test.sh" "$3/zentar.exe" || status=1
  "$2/explorer_test.sh" "$3/zentar.exe" || status=1
  "$2/zip_test.sh" "$(ls -t "$3"/../zentar-*-win64.zip | head -n 1)" || status=1
  wineserver -k 2>/dev/null
  exit $status' sh "$native" "$here" "$windows"
