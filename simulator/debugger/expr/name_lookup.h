// Symbol lookup by name for expressions, CPU register symbols and the
// debugger's own name table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/debugger/program_db/program_db.h"

namespace rimz80 {

// The symbol a name stands for at the current position, or null with the
// reason in lookup_status_M32().
symbol_rec_M01* lookup_symbol(const char* name, uint32_t selector, bool allow_this);
int lookup_status_M32();
// Whether the last lookup (with allow_this) found the name as a member of
// the object the current method runs on: the scanner then writes it
// "this->name".
bool lookup_completed_this_M32();
// The class of the function at the current position, or null.
const aggregate_type_M01* current_scope_M32();
// A qualified name that cannot be (an unknown module or function, a missing
// part) is reported as its numbered error; a name that is merely not found
// (status 74) or nothing returns.
void raise_lookup_status_M32();
// A preprocessor macro (kind 10) of that name, or null.
const symbol_rec_M01* find_macro_symbol_M32(const char* name);

// The register's symbol, made on first use; null when no register has the
// name.
symbol_rec_M01* get_hard_reg_M30(const char* name);

uint32_t intern_name(const std::string& text);
const char* name_at(uint32_t index);

// Names that every session interns first, in one order (the system macros):
// built once per process, entered into the table as a whole.
class FixedNameList {
 public:
  explicit FixedNameList(const std::vector<std::string>& names);
  // The index of the name within the list, or -1.
  int64_t find(const std::string& text) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;  // without repeats, in first-seen order
  std::unordered_map<std::string, uint32_t> index_;
};

// Interns every name of the list, in its order. Into an empty table this
// costs nothing: the table then refers to the list, which must outlive it,
// and the names have the indexes of their places in the list (true).
bool intern_fixed_names(const FixedNameList& list);

void reset_name_lookup_M32();

}  // namespace rimz80
