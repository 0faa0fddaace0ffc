// Text macros: MACRO records a body up to ENDM or ENDMAC; a use of the
// macro's name as a statement expands the body with the actual arguments
// (classic dialect: formal names replaced; operator dialect: backslash
// operators of a small stack language) through the expansion reader.
#pragma once

#include <string>
#include <vector>

namespace assembler {

struct IdentNode;

struct MacroLine {
  std::string text;  // with its new line; formals coded in the classic dialect
  const char* file;
  int line;
};

// The definition a macro name's identifier points at.
struct MacroDefinition {
  std::string name;
  int dialect;  // 0 classic, 1 operator
  std::vector<MacroLine> lines;  // the last holds ENDM or ENDMAC
};

inline constexpr int kMaxFormals = 36;
inline constexpr int kMaxActuals = 35;
inline constexpr int kArgumentBufferSize = 2048;
inline constexpr int kMaxMacroNesting = 100;

void macro_directive_A10(IdentNode* label);
void endm_directive_A10(IdentNode* label);
void exitm_directive_A10(IdentNode* label);
// The front end met the name of a macro: reads the call's arguments and
// starts the expansion.
void macro_call_A10(IdentNode* macro);

// Active macro expansions (LOCAL declarations belong to the innermost).
int macro_expansion_depth_A10();

// The actual arguments of a call line (the text after the macro name);
// messages as the call reports them.
std::vector<std::string> actuals_scan(const std::string& text, char left_quote, char right_quote);

// Binds MACRO, ENDM, ENDMAC, EXITM, the repeat directives and the macro
// call of the front end.
void install_macros_A10();
// Per run: definitions, invocations, save stacks; per module: operators.
void reset_macros_A10();
void reset_macro_module_A10();

}  // namespace assembler
