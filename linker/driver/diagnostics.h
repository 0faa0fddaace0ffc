// The one diagnostic path of the linker. A caller fills the parameter slots
// (diag_slots.h) and raises a numbered error or warning; the engine applies
// the severity the command line chose, counts, prints to the list file, the
// terminal or the IDE agent, and stops the run when the rules say so.
#pragma once

#include <cstdint>

namespace linker {

struct TextSink;

// Raises one message. The argument text (may be empty) follows the message;
// with list_only it goes to the list file alone while one is open. May end
// the process.
void do_diagnostic(const char* argument, bool list_only, bool is_error, std::int32_t number);

void report_error(std::int32_t number);
void report_error_text(std::int32_t number, const char* text);
void report_warning(std::int32_t number);
void report_warning_text(std::int32_t number, bool list_only, const char* text);

// The template of a number, or null.
const char* find_message_text(bool is_error, std::int32_t number);
// True when the error's template carries the fatal mark.
bool error_is_fatal(std::int32_t number);
// False when "-w" switched the warning off; callers skip preparing slots.
bool warning_enabled(std::int32_t number);

// Plain text to the agent (type 2) or unchanged to standard output.
void print_raw_message(const char* text);

// Writes the expansion of a template into a sink; true when the template,
// or a slot text expanded inside it, carries the fatal mark.
bool expand_message_text(TextSink* sink, const char* message_template);

std::uint32_t error_count();
std::uint32_t warning_count();
// The count a stop adds before the process ends.
void count_fatal_stop();

// The name of an object record by tag (null when unknown); the object input
// installs it once its record table exists.
using RecordNameLookup = const char* (*)(std::int32_t tag);
void set_record_name_lookup(RecordNameLookup lookup);

// Counters, slots and overrides back to the start of a run.
void reset_diagnostics();

}  // namespace linker
