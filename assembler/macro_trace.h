// The "-B" trace of macro and repeat definitions and macro calls.
#pragma once

#include <string>
#include <vector>

namespace assembler {

struct MacroDefinition;

void trace_definition(const MacroDefinition& macro);
void trace_call(const MacroDefinition& macro, const std::vector<std::string>& actuals);
void trace_end(const MacroDefinition& macro);
// A recorded repeat block: title "REPT ", "REPTI " or "REPTC ".
void trace_repeat(const char* title, long count, const std::string& formal, const std::vector<std::string>& items,
                  const std::vector<std::string>& lines);

}  // namespace assembler
