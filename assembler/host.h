// The core's access to the host table: console text, the marker bytes the
// IDE's host layer parses, and the exit that never returns.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "runtime/tool_host.h"

namespace assembler {

const tool_host_table& host();

// Console text, formatted here so that every host sees one plain string.
void console_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_vtext(const char* format, va_list args);
void console_char(int c);

// The marker bytes of the library build; the console build writes none.
enum : int { kDiagnosticMarker = 0xC0, kCaretMarker = 0xC1, kFatalMarker = 0xC8 };

// "\n", the fatal marker (library build only) and the text: the form of
// command-line and file errors that the IDE shows as fatal errors.
void fatal_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host's exit; should a host's exit slot return, the run is still not
// allowed to go on.
[[noreturn]] void host_exit(int status);

}  // namespace assembler
