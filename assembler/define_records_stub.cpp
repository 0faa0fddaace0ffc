// Stand-in for the preprocessor's define records until they exist: a set
// of names, enough for "-D" and "-U" to detect double definitions and
// missing ones. Delete this file when the real records define these entries.
#include <set>
#include <string>

#include "assembler/define_records.h"

namespace assembler {
namespace {

std::set<std::string>& defined_names() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

bool define_symbol(const char* name, const char*, int) {
  return !defined_names().insert(name).second;
}

int undefine_symbol(const char* name) { return defined_names().erase(name) == 0 ? 1 : 0; }

void reset_define_records() { defined_names().clear(); }

}  // namespace assembler
