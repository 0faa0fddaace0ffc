// The run's table of named things: the typedef names, enumeration constants
// and text macros of all modules, found by name and kind.
#pragma once

#include <cstdint>
#include <string_view>

#include "linker/input/type_ref.h"

namespace linker {

struct module_record;

enum class NamedKind : std::uint8_t { kTypedef = 0, kEnumConstant = 1, kTextMacro = 2 };

struct named_thing {
  const char* name = nullptr;  // interned
  NamedKind kind = NamedKind::kTypedef;
  std::int64_t value = 0;
  const char* text = nullptr;  // a text macro's body, interned
  type_ref type;
  const module_record* module = nullptr;  // of the latest use
};

// The item of the name and kind, made on first use; its module becomes the
// given one.
named_thing& find_or_insert_named_thing(std::string_view name, NamedKind kind,
                                        const module_record* module);
const named_thing* find_named_thing(std::string_view name, NamedKind kind);
void reset_named_things();

}  // namespace linker
