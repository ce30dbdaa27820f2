// One-line reports to the user on standard error, named after the program:
// "zentar: cannot write the dumps in d: Permission denied".
#pragma once
#include <string>

namespace dos {

// The name the lines start with ("zentar" until the host sets its program's).
void set_program_name(const std::string& name);
const std::string& program_name();

// Writes "NAME: line" and a line feed on standard error.
void report(const std::string& line);
// A line for the user on standard error and in the transcript; once, in the
// transcript, where the transcript is written where standard error goes.
void report_and_say(const std::string& line);

// Flushes standard output: "" when all that was written to it went out, or
// the line to report ("cannot write the standard output: No space left on
// device") when some was lost; the callers end with a failure status then.
std::string flush_standard_output();

// The process was started with standard output closed (it is held on the
// null device): what it was to say there is lost, so every flush reports
// "cannot write the standard output: Bad file descriptor", as a closed
// descriptor's write does.
void standard_output_was_closed();

// Writes text on standard output and flushes it; a failure is remembered
// with its reason for flush_standard_output, which the stream itself loses
// (its later flushes fail with errno unset).
void write_standard_output(const std::string& text);

// An output the user asked for (dumps, recorded frames, trace) could not be
// written: reported (shown escaped, as the output's name may hold anything), and a run that would end with status 0 ends with
// kExitOutputFailed instead. The host clears the mark when a run starts.
void report_output_failure(const std::string& line);
bool output_failed();
void clear_output_failure();

}  // namespace dos
