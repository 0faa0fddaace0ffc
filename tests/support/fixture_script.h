// The text form of a fixture: whitespace-separated tokens, '#' to the end
// of a line is a comment.
//   3F            one byte, two hexadecimal digits
//   s1"text"      counted string with a 1-byte length (s2, s4: 2 and 4 bytes,
//                 sv: VAR length); \" \\ and \xHH escape inside the quotes
//   n1:N n2:N n4:N  a number of 1, 2 or 4 bytes, high byte first (N decimal
//                 or 0x hexadecimal)
//   var:N         a VAR number
//   restart       the checksum starts again at 0
//   crc           the checksum so far, high byte first
//   crc!          a checksum that is deliberately wrong
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/fixture_writer.h"

namespace vorda_fixture {

struct ScriptError {
  std::size_t line = 0;  // 0: no error
  std::string message;
};

// Appends the script's bytes to the writer; stops at the first bad token.
ScriptError run_fixture_script(std::string_view script, FixtureWriter& writer);

}  // namespace vorda_fixture
