// The macro definitions the command line makes and removes ("-D", "-U").
#pragma once

#include <map>
#include <string>

namespace compiler {

struct MacroTable {
  std::map<std::string, std::string> definitions;
};

bool macro_defined(const char* name);
// Defines or replaces the macro; true when it had a definition before.
bool define_macro_text(const char* name, const char* value);
// False when the name bears no macro definition.
bool undefine_macro(const char* name);

}  // namespace compiler
