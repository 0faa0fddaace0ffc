// Plain names: the global name records (kind 1, no parent) that symbol
// texts become. Entries, externals and function records point at them; a
// name's property array carries its definition and its chain of externals.
// They live in the type model's global name table.
#pragma once

#include <string_view>

#include "linker/input/property_array.h"
#include "linker/input/type_model.h"

namespace linker {

// The name with this text, made on first use.
scoped_name* get_plain_name(std::string_view text);
inline const char* plain_name_text(const scoped_name* name) {
  return name != nullptr && name->text() != nullptr ? name->text() : "";
}

// Forgets every name and type (start of a run).
void reset_plain_names();

}  // namespace linker
