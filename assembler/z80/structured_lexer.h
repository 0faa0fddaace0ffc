// The token reader of structured statements.
#pragma once

#include <string>
#include <vector>

namespace assembler::z80 {

enum class SToken : int {
  end,
  reg,       // text: the register letter, upper case
  flag,      // text: "CC", "CS", "Z", "NZ", "P", "M"
  relation,  // text: "==", "!=", ">=", "<=", ">", "<"
  to,
  downto,
  by,
  range,  // ..
  expression,
};

struct STok {
  SToken kind;
  std::string text;
};

// The tokens of the text after the keyword; false with an unterminated
// comment (reported by the caller as 417).
bool structured_tokens(const std::string& text, std::vector<STok>* tokens);

}  // namespace assembler::z80
