#include "linker/input/plain_names.h"

#include <string>

#include "linker/input/string_table.h"

namespace linker {

scoped_name* get_plain_name(std::string_view text) {
  return get_interned_plain_name(global_scope(), intern_string(text));
}

void reset_plain_names() { reset_global_scope(); }

}  // namespace linker
