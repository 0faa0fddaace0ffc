// Plain names: the global name records (kind 1, no parent) that symbol
// texts become. Entries, externals and function records point at them; a
// name's property array carries its definition and its chain of externals.
//
// Only what the object reader needs of the type model's global name table
// stands here: one record per text, found by the text. The type model's
// table takes its place with the same two calls.
#pragma once

#include <string_view>

#include "linker/input/property_array.h"

namespace linker {

struct scoped_name {
  const char* text = nullptr;  // interned
  property_array* properties = nullptr;
};

// The name with this text, made on first use.
scoped_name* get_plain_name(std::string_view text);
inline const char* plain_name_text(const scoped_name* name) {
  return name != nullptr ? name->text : "";
}

// Forgets every name (start of a run).
void reset_plain_names();

}  // namespace linker
