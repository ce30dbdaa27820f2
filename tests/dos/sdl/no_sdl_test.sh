#!/bin/bash
# What the window shares with the page is SDL-free: the shown screen
# (dos/screen), the key table (dos/host/physical_keys.*), the front ends'
# settings (dos/front_end_settings, whose window rows the canvas takes) and
# the page's own front end (dos/web) include no SDL header, nor any of the
# window's folder.
#   no_sdl_test.sh SOURCE_DIR
cd "$1" || exit 1
found=$(grep -nE '#include *[<"](SDL[^">]*|dos/sdl/[^">]*)[">]' dos/screen/* dos/web/* \
  dos/host/physical_keys.* dos/front_end_settings/*)
if [ -n "$found" ]; then
  echo "FAIL: SDL reached from the shared screen, the key table or the page:" >&2
  echo "$found" >&2
  exit 1
fi
echo OK
