// The marker bytes a tool's diagnostic printer puts at the start of a
// console line, and the severity words of a diagnostic line, as the console
// line reparser reads them.
#pragma once

#include <string_view>

#include "runtime/console_agent.h"

namespace runtime {

// A diagnostic line: optional "\"file\",line", then a severity word.
inline constexpr unsigned char kDiagnosticMarker = 0xC0;
// A column line: the column of the next diagnostic in decimal.
inline constexpr unsigned char kColumnMarker = 0xC1;

// Lines that become one message of a fixed kind, their text starting at
// `text_offset`.
struct ConsoleMarker {
  unsigned char byte;
  unsigned text_offset;
  int kind;
};

inline constexpr ConsoleMarker kConsoleMarkers[] = {
    {0xC2, 2, kKindNote},
    {0xC3, 1, kKindInfo},
    {0xC8, 1, kKindFatal},
    {0xC9, 1, kKindInternal},
};

// A plain line that starts with this is sent as kind 21.
inline constexpr std::string_view kMessagePragma = "#message";

// Severity words of a diagnostic line, searched in this order; the message
// number follows the word.
struct SeverityWord {
  std::string_view word;
  int kind;
};

inline constexpr SeverityWord kSeverityWords[] = {
    {"Error[", kKindError},
    {"Error:", kKindError},
    {"Warning[", kKindWarning},
    {"Warning:", kKindWarning},
};

}  // namespace runtime
