#!/bin/bash
# What the window shares with the page is SDL-free: the shown screen
# (dos/screen), the key table (dos/host/physical_keys.*) and the page's own
# front end (dos/web) include no SDL header, directly or through the
# window's parts. The one header of the window's folder the page takes is
# its settings (the canvas is the page's window and takes the window's
# rows), which is itself SDL-free with its rows' source.
#   no_sdl_test.sh SOURCE_DIR
cd "$1" || exit 1
found=$(grep -nE '#include *[<"](SDL[^">]*|dos/sdl/[^">]*)[">]' dos/screen/* dos/web/* \
  dos/host/physical_keys.* dos/sdl/window_settings.h dos/sdl/window_options.cpp |
  grep -v '#include "dos/sdl/window_settings.h"')
if [ -n "$found" ]; then
  echo "FAIL: SDL reached from the shared screen, the key table or the page:" >&2
  echo "$found" >&2
  exit 1
fi
echo OK
