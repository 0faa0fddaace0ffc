/*
 * Turns a text into its one name record by interning it first, so a known name needs no lookup in
 * the scope.
 */
#include "linker/input/plain_names.h"

#include <string>

#include "linker/input/string_table.h"

namespace linker {

scoped_name* get_plain_name(std::string_view text) {
  const char* interned = intern_named_string(text);
  if (void* known = interned_name(interned)) return static_cast<scoped_name*>(known);
  return get_interned_plain_name(global_scope(), interned);
}

void reset_plain_names() { reset_global_scope(); }

}  // namespace linker
