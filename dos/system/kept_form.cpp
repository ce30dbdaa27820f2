// The unfinished application kept in the state folder (kept_form.h).
#include "dos/system/kept_form.h"

#include <cerrno>
#include <cstring>

#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "dos/system/termination.h"

namespace dos {
namespace {

constexpr const char* kKeptName = "unfinished.APP";

// Whether this run keeps the form (kept_form_configure).
bool g_on = false;
// The state folder of the program, the kept file and the temporary file it
// is written to (with the process's number, so two runs never share it).
// Set before the clean-up is registered, then only read.
std::string g_folder, g_path, g_temp;
// The form's text at its start: not written, as nothing was typed.
std::string g_start;
// The hand-over: the text before and after the field being edited, and the
// field where the program edits it. Changed only with the endings held, so
// the clean-up reads them whole.
std::string g_before, g_after;
const char* g_field = nullptr;
size_t g_field_max = 0;
// Whether a hand-over is there to be written (the form started, not saved).
bool g_armed = false;
// Whether this run wrote the kept file, or continues it (--resume).
bool g_written = false;
bool g_resumed = false;
// The run's last line when one is kept, with its line end.
std::string g_line;
// Whether a failure to write was said (once a run).
bool g_failure_said = false;
// Whether the folder was made for this run's writes.
bool g_folder_made = false;

// The field's characters as they stand. Async-signal-safe.
size_t FieldLength() {
  size_t n = 0;
  while (g_field != nullptr && n < g_field_max && g_field[n] != '\0') ++n;
  return n;
}

// Whether the pieces spell the form's start. Async-signal-safe.
bool IsStart(const platform::FilePiece* pieces, int count) {
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (at + pieces[i].size > g_start.size()) return false;
    for (size_t j = 0; j < pieces[i].size; ++j)
      if (pieces[i].bytes[j] != g_start[at + j]) return false;
    at += pieces[i].size;
  }
  return at == g_start.size();
}

// Writes the hand-over as the kept file unless it is the form's start (and
// this run wrote none). Async-signal-safe: the clean-up calls it too. False
// with errno when it could not be written.
bool WriteHandOver() {
  if (!g_armed || g_path.empty()) return true;
  const platform::FilePiece pieces[3] = {{g_before.data(), g_before.size()},
                                         {g_field != nullptr ? g_field : "", FieldLength()},
                                         {g_after.data(), g_after.size()}};
  if (!g_written && IsStart(pieces, 3)) return true;
  if (!platform::write_private_file_now(g_temp.c_str(), g_path.c_str(), pieces, 3)) return false;
  g_written = true;
  return true;
}

// The termination clean-up: what was typed outlives the signal.
void KeepOnTermination() { WriteHandOver(); }

// The last clean-up of an ending by a signal: the line that says it is kept.
void SayKeptOnTermination() {
  if (g_written || g_resumed)
    platform::write_stream_now(platform::Stream::kOutput, g_line.data(), g_line.size());
}

void SayFailure(int error) {
  if (g_failure_said) return;
  g_failure_said = true;
  report("cannot keep what is typed in " + shown_name(g_path) + ": " + std::strerror(error));
}

void StopKeeping() {
  platform::TerminationHeld held;
  remove_termination_cleanup(&KeepOnTermination);
  remove_termination_cleanup(&SayKeptOnTermination);
  g_armed = false;
  g_field = nullptr;
}

}  // namespace

// The kept file's path in the state folder; "" when there is none.
std::string KeptPathFromState() {
  const std::string state = platform::state_dir();
  return state.empty() ? "" : state + "/zentar/" + kKeptName;
}

void kept_form_configure(bool on) {
  StopKeeping();
  g_on = on;
  g_written = g_resumed = g_failure_said = g_folder_made = false;
  g_start.clear();
  const std::string state = platform::state_dir();
  g_folder = state.empty() ? "" : state + "/zentar";
  g_path = KeptPathFromState();
  g_line = kept_form_line() + "\n";
  if (kept_form_on()) add_termination_cleanup(&SayKeptOnTermination, CleanupKind::kRestoreHost);
  g_temp = g_folder.empty()
               ? ""
               : g_folder + "/.unfinished-" + std::to_string(platform::process_id()) + ".part";
}

bool kept_form_on() { return g_on && !g_path.empty(); }
std::string kept_form_path() { return g_path.empty() ? KeptPathFromState() : g_path; }

void kept_form_begin(const std::string& start_text) {
  if (!kept_form_on()) return;
  platform::TerminationHeld held;
  g_start = start_text;
  g_before = start_text;
  g_after.clear();
  g_field = nullptr;
  g_armed = true;
  add_termination_cleanup(&KeepOnTermination, CleanupKind::kPartialOutput);
}

void kept_form_hand_over(const std::string& before, const char* field, size_t field_max,
                         const std::string& after) {
  if (!g_armed) return;
  if (!g_folder_made) {
    g_folder_made = true;
    if (!platform::make_private_folders(g_folder)) SayFailure(errno);
  }
  platform::TerminationHeld held;
  g_before = before;
  g_after = after;
  g_field = field;
  g_field_max = field_max;
}

void kept_form_write() {
  if (!WriteHandOver()) SayFailure(errno);
}

void kept_form_saved() {
  const bool remove = g_written || g_resumed;
  StopKeeping();
  if (remove && !g_path.empty()) platform::remove_file(g_path.c_str());
  g_written = g_resumed = false;
}

void kept_form_resumed() { g_resumed = !g_path.empty(); }

bool kept_form_finish() {
  if (g_armed) kept_form_write();
  StopKeeping();
  // A run that keeps nothing (--no-keep, headless without --keep) leaves an
  // earlier kept form as it was, but what it typed is not in it: no line.
  return g_written || (g_resumed && g_on);
}

std::string kept_form_line() {
  return "what you typed is kept: " + program_name() + " --resume continues it";
}

bool kept_form_unsaved() {
  if (g_resumed) return true;
  if (!g_armed) return false;
  if (g_written) return true;
  platform::TerminationHeld held;
  const platform::FilePiece pieces[3] = {{g_before.data(), g_before.size()},
                                         {g_field != nullptr ? g_field : "", FieldLength()},
                                         {g_after.data(), g_after.size()}};
  return !IsStart(pieces, 3);
}

bool read_kept_form(size_t max_bytes, std::string* text, std::string* reason) {
  const std::string path = kept_form_path();
  if (path.empty()) {
    *reason = "there is no state folder (neither XDG_STATE_HOME nor HOME is set)";
    return false;
  }
  if (platform::read_file_prefix(path, max_bytes, text, reason)) return true;
  if (errno == ENOENT) *reason = "no unfinished application is kept (" + shown_name(path) + ")";
  return false;
}

}  // namespace dos
