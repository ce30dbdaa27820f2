// The page's file chooser: the text of an application the user picked,
// opened before the program starts, as `zentar FILE.APP` opens a file.
#include <emscripten.h>

#include <string>

#include "zentar/zentar.h"

// Null when the application was opened; else why it does not read (valid
// until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_open_application(const char* text, int length,
                                                                 const char* name) {
  static std::string fault;
  fault.clear();
  if (OpenApplicationText(std::string(text, static_cast<size_t>(length)), name, &fault) != 0)
    return nullptr;
  return fault.c_str();
}

// The most bytes an application file may have: the page reads one more than
// this of a chosen file, never the whole of a larger one.
extern "C" EMSCRIPTEN_KEEPALIVE int web_application_limit() { return kAppFileLimit; }
