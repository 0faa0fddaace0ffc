/*
 * Prints framed listings of macro definitions, macro calls and repeat blocks to the console,
 * keeping no state between calls. Macro bodies are shown as they are stored, so the formals of a
 * classic macro appear as backslash codes and not by name.
 */
#include "assembler/macro_trace.h"

#include <string>

#include "assembler/host.h"
#include "assembler/macros.h"

namespace assembler {
namespace {

constexpr int kRuleWidth = 78;
constexpr int kTitleWidth = 76;

void rule(char c, const char* after) { console_text("%s%s", std::string(kRuleWidth, c).c_str(), after); }

// Centred; the odd blank goes to the end.
void title(char frame, const std::string& text) {
  // For a name of 5 characters, 76 - 5 = 71 blanks split into 35 and 36; with the two frame
  // characters the line is as wide as the 78-character rule. A text over 76 characters is not cut
  // and just gets no padding.
  const int pad = kTitleWidth - static_cast<int>(text.size());
  const int left = pad > 0 ? pad / 2 : 0;
  const int right = pad > 0 ? pad - left : 0;
  console_text("%c%s%s%s%c\n", frame, std::string(static_cast<std::size_t>(left), ' ').c_str(), text.c_str(),
               std::string(static_cast<std::size_t>(right), ' ').c_str(), frame);
}

void body_lines(const MacroDefinition& macro) {
  for (const MacroLine& line : macro.lines) console_text("%s\n", line.text.c_str());
}

}  // namespace

void trace_definition(const MacroDefinition& macro) {
  rule('-', "\n");
  title('-', macro.name);
  rule('-', "\n\n");
  console_text("Data stored during macro recording:\n");
  body_lines(macro);
  rule('-', "\n\n");
}

void trace_call(const MacroDefinition& macro, const std::vector<std::string>& actuals) {
  rule('+', "\n");
  title('+', macro.name);
  rule('+', "\n\n");
  console_text("Arguments:");
  // Empty actuals are left out, so the list does not show an argument's position.
  for (const std::string& a : actuals)
    if (!a.empty()) console_text("%s\n", a.c_str());
  console_text("\n");
  console_text("Data to be expanded:\n");
  body_lines(macro);
  console_text("\nExpanding macro:\n");
}

void trace_end(const MacroDefinition& macro) {
  title('+', "End of '" + macro.name + "'");
  rule('+', "\n\n");
}

void trace_repeat(const char* name, long count, const std::string& formal, const std::vector<std::string>& items,
                  const std::vector<std::string>& lines) {
  rule('-', "\n");
  title('-', name);
  rule('-', "\n\n");
  console_text("Data stored during %s recording:\n", name);
  console_text("Count:%d ", static_cast<int>(count));
  if (!formal.empty()) console_text("Formal:%s", formal.c_str());
  console_text("\n");
  if (!formal.empty()) {
    console_text("Actuals:\n");
    for (const std::string& item : items) console_text("%s\n", item.c_str());
  }
  console_text("Texts:\n");
  // No line end is added here, unlike for the items above, so each text has to bring its own.
  for (const std::string& line : lines) console_text("%s", line.c_str());
  rule('-', "\n\n");
}

}  // namespace assembler
