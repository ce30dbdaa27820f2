// The unfinished application in the page: the program keeps it in its
// in-memory state folder (dos/system/kept_form.h); the page copies it into
// the browser's storage as fields are left and before the page goes, puts
// it back before a run that continues it, and asks before leaving a form
// that holds unsaved values.
#include <emscripten.h>

#include <string>

#include "dos/system/kept_form.h"

// The kept file's path in the program's files (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_kept_path() {
  static std::string path;
  path = dos::kept_form_path();
  return path.c_str();
}

// Writes the form now, the field in hand included (the page is going).
extern "C" EMSCRIPTEN_KEEPALIVE void web_keep_now() { dos::kept_form_write(); }

// 1 while the form holds values that are not saved.
extern "C" EMSCRIPTEN_KEEPALIVE int web_form_unsaved() { return dos::kept_form_unsaved() ? 1 : 0; }
