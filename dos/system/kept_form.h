// The unfinished application: while the form holds values that were not
// saved, they are kept in one file of the user's state folder
// (platform::state_dir()/zentar/unfinished.APP), in the application file's
// own format, for this user only, always whole (written beside its name and
// renamed). The program hands its form over as text; the host decides at the
// run's start whether it is kept (--keep, --no-keep), writes the latest at
// every ending that is not a save, and says at the end that it is kept.
//
// What is written: the text before the field being edited, that field as it
// stands (read where the program edits it, so that an ending from outside
// keeps what was typed into it since it was entered), and the text after it.
// A text that is the form's start is not written: nothing was typed.
//
// An ending by a signal (SIGINT, SIGTERM, SIGHUP ...) writes it from the
// termination clean-up (dos/system/termination.h), with paths and pieces prepared
// before; the program's hand-over holds those endings while it changes them.
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// The host, at the run's start, before the front end is made: whether the
// form is kept in this run. Forgets what an earlier run of the process
// handed over.
void kept_form_configure(bool on);
bool kept_form_on();
// The kept file's path ("" when there is no state folder), also before the
// run is configured.
std::string kept_form_path();

// The program, when the form starts: its text then (empty, opened or
// resumed), which is not kept as it was not typed.
void kept_form_begin(const std::string& start_text);
// The program, when a field is entered: the form's text is before, then the
// NUL-ended field (at most field_max characters; read again at each
// writing), then after. Nothing is written yet.
void kept_form_hand_over(const std::string& before, const char* field, size_t field_max,
                         const std::string& after);
// The program, when a field is left: the form is written now (when it is not
// its start). A failure is said once on standard error; the run goes on.
void kept_form_write();
// The program: the form was saved as an application file, so the kept file
// goes and nothing more is kept in this run.
void kept_form_saved();
// The program: this run continues the kept form (--resume); the file stays
// until a save, also when nothing is typed.
void kept_form_resumed();

// Whether the form now holds values that are not saved: typed in this run
// (the field in hand included), or continued from the kept file. The web
// page asks before it is left.
bool kept_form_unsaved();

// The host, at the run's end (not after a save): writes the latest and
// stops keeping. True when an unfinished application is kept.
bool kept_form_finish();
// The run's last line when one is kept: "what you typed is kept: zentar
// --resume continues it". An ending by a signal writes it on standard
// output from a clean-up registered at the configuration, so that it comes
// after the clean-ups of the front end made later (the terminal given back).
std::string kept_form_line();

// The kept form's text (at most max_bytes of it), for --resume. False with
// the reason ("No such file or directory" when nothing is kept).
bool read_kept_form(size_t max_bytes, std::string* text, std::string* reason);

}  // namespace dos
