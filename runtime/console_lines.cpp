#include "runtime/console_lines.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/console_agent.h"
#include "runtime/console_markers.h"

namespace runtime {
namespace {

char line_buffer[kConsoleLineMax];
std::size_t line_length = 0;
std::int32_t current_column = 0;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed decimal number at `pos` (after blanks), as
// atoi would, but saturating at the 32-bit range; `pos` ends behind it.
std::int32_t read_decimal(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) negative = s[pos++] == '-';
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; pos < s.size() && is_digit(s[pos]); ++pos) {
    value = value * 10 + (s[pos] - '0');
    if (value > kLimit + 1) value = kLimit + 1;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

void send(int kind, const std::string& text, const std::string& tag, const std::string& file,
          std::int32_t line, std::int32_t column) {
  KeConsoleAgent* agent = current_agent();
  if (agent == nullptr) return;
  agent->RawMessage(kind, text.c_str(), tag.c_str(), file.c_str(), line, column);
}

// 0xC0 ["\"file\",line"] ... Error[n]: text  (or Error:, Warning[, Warning:)
void send_diagnostic(std::string_view rest) {
  std::string file;
  std::int32_t line = 0;
  std::size_t search = 0;
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) close = rest.size();
    file = rest.substr(1, std::min(close - 1, kDiagnosticFileMax));
    search = std::min(close + 1, rest.size());
    if (search < rest.size() && rest[search] == ',') {
      ++search;
      line = read_decimal(rest, search);
    }
  }
  std::string_view body = rest.substr(search);
  for (const SeverityWord& severity : kSeverityWords) {
    std::size_t at = body.find(severity.word);
    if (at == std::string_view::npos) continue;
    std::size_t number_at = at + severity.word.size();
    std::int32_t number = read_decimal(body, number_at);
    send(severity.kind, std::string(body.substr(at)), std::to_string(number), file, line,
         current_column);
    return;
  }
  // The tools always write a severity word; a line without one still
  // reaches the IDE, as a message of no kind.
  std::size_t start = body.find_first_not_of(' ');
  std::string text(start == std::string_view::npos ? std::string_view{} : body.substr(start));
  send(kKindNone, text, "0", file, line, current_column);
}

void set_column(std::string_view rest) {
  std::size_t pos = 0;
  std::int32_t column = read_decimal(rest, pos);
  current_column = column < 0 ? 0 : column;
}

void send_plain(std::string_view line) {
  int kind = line.starts_with(kMessagePragma) ? kKindInfo : kKindText;
  std::string_view text = line;
  auto first = static_cast<unsigned char>(line[0]);
  for (const ConsoleMarker& marker : kConsoleMarkers) {
    if (marker.byte != first) continue;
    kind = marker.kind;
    text = line.substr(std::min<std::size_t>(marker.text_offset, line.size()));
    break;
  }
  current_column = 0;
  send(kind, std::string(text), "0", std::string(), 0, 0);
}

}  // namespace

void buffer_output_text(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      reparse_output_line();
      continue;
    }
    if (line_length < kConsoleLineMax) line_buffer[line_length++] = c;
  }
}

void reparse_output_line() {
  // Taken out first: the buffer is empty again whatever the agent does.
  std::string line(line_buffer, line_length);
  line_length = 0;
  if (line.empty()) return;
  std::string_view view(line);
  auto first = static_cast<unsigned char>(view[0]);
  if (first == kDiagnosticMarker) return send_diagnostic(view.substr(1));
  if (first == kColumnMarker) return set_column(view.substr(1));
  send_plain(view);
}

void start_console_lines() {
  line_length = 0;
  current_column = 0;
}

void finish_console_lines() {
  if (line_length > 0) reparse_output_line();
  current_column = 0;
}

}  // namespace runtime
