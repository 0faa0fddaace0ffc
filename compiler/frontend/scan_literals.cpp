// String literals and character constants: the escapes converted in place.
#include <string>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "runtime/toolshared/char_text.h"

namespace compiler {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int simple_escape(char c) {
  switch (c) {
    case '"': case '\'': case '?': case '>': case '\\': return static_cast<unsigned char>(c);
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return -1;
  }
}

}  // namespace

// The write index starts at 0 and the read index at 1, past the delimiter, so writing never
// overtakes reading. An empty literal also returns 0, just as a missing delimiter does.
std::size_t convert_literal(std::string& literal) {
  CfeData& cfe = run().cfe;
  const char delimiter = literal.empty() ? '"' : literal[0];
  std::size_t out = 0;
  std::size_t i = 1;
  while (i < literal.size()) {
    char c = literal[i];
    if (c == delimiter) break;
    // A raw newline before the delimiter empties the literal; text that simply runs out keeps what
    // was converted so far.
    if (c == '\n') {
      report_error_M00(11);
      literal.resize(0);
      return 0;
    }
    ++i;
    if (c != '\\') {
      unsigned char u = static_cast<unsigned char>(c);
      if ((u < 32 || u == 127) && cfe.global_typecheck) {
        cfe.msg_text = toolshared::char_text(u);
        report_warning_M00(34);
      }
      literal[out++] = c;
      continue;
    }
    if (i >= literal.size()) break;
    char e = literal[i++];
    int value = simple_escape(e);
    if (value >= 0) {
      literal[out++] = static_cast<char>(value);
      continue;
    }
    if (e >= '0' && e <= '7') {
      value = e - '0';
      // At most three octal digits are taken: \101 gives 64 + 0 + 1 = 65, and \777 gives 511,
      // stored as 255 without a warning.
      for (int n = 1; n < 3 && i < literal.size() && literal[i] >= '0' && literal[i] <= '7'; ++n)
        value = value * 8 + (literal[i++] - '0');
      literal[out++] = static_cast<char>(value & 0xFF);
      continue;
    }
    if (e == 'x') {
      long hex = 0;
      bool digits = false;
      bool large = false;
      // Takes every hex digit that follows. The 16-bit mask keeps the sum bounded, and the flag
      // remembers that 255 was passed: \x141 warns and stores 0x41.
      for (int d; i < literal.size() && (d = hex_value(literal[i])) >= 0; ++i) {
        hex = (hex * 16 + d) & 0xFFFF;
        if (hex >= 256) large = true;
        digits = true;
      }
      if (!digits) report_error_M00(6);
      if (large) report_warning_M00(29);
      literal[out++] = static_cast<char>(hex & 0xFF);
      continue;
    }
    // An unknown escape loses its backslash and keeps the letter, so \q becomes q with a warning.
    cfe.msg_text = toolshared::char_text(static_cast<unsigned char>(e));
    report_warning_M00(6);
    literal[out++] = e;
  }
  literal.resize(out);
  return out;
}

}  // namespace compiler
