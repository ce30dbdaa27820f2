// Where the program is, for the page's status line and its touch input: the
// form's field while the form runs.
#include <emscripten.h>

#include "zentar/zentar.h"

// The field being edited, 1 to 25, while the form runs; 0 before it (the
// start-up, the intro, the credits).
extern "C" EMSCRIPTEN_KEEPALIVE int web_form_field() {
  return CurAction == kFormAction ? CurField + 1 : 0;
}

// The number of fields, for "field 4 of 25".
extern "C" EMSCRIPTEN_KEEPALIVE int web_form_fields() { return kNumFields; }
