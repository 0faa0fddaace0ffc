// The core's access to the host table: console text, the marker byte of
// command-line errors, and the exit that never returns.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "runtime/tool_host.h"

namespace compiler {

const tool_host_table& host();

// Console text (slot 10), formatted here so that every host sees one plain
// string; console characters through slot 9.
void console_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_vtext(const char* format, va_list args);
void console_char(int c);

// Text into a file through slot 11; null is the console.
void file_text(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The marker bytes of the library build's console lines.
enum : unsigned char { kDiagnosticMarker = 0xC0, kColumnMarker = 0xC1, kCommandErrorMarker = 0xC8 };

// A line feed, the marker (library build only), then the text if any: the
// start of every command-line and file error.
void begin_command_error_M00(const char* text);

// The host's exit. A host exit slot that returns does not let the run go
// on: the run unwinds to the library's export, which returns 3.
[[noreturn]] void exit_with_status_M00(int status);

}  // namespace compiler
