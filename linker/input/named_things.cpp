/*
 * One hash table serves all three kinds; interning a name first lets keys be compared and hashed
 * by pointer instead of by text.
 */
#include "linker/input/named_things.h"

#include <string>
#include <unordered_map>

#include "linker/input/string_table.h"

namespace linker {
namespace {

struct Key {
  const char* name;  // interned, so equal names have one pointer
  NamedKind kind;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  std::size_t operator()(const Key& key) const {
    // Kinds run from 0 to 2, so the factor 3 gives one name's three kinds different hashes.
    return std::hash<const void*>()(key.name) * 3 + static_cast<std::size_t>(key.kind);
  }
};

std::unordered_map<Key, named_thing, KeyHash> things(512);

}  // namespace

named_thing& find_or_insert_named_thing(std::string_view name, NamedKind kind,
                                        const module_record* module) {
  const char* interned = intern_string(name);
  // A repeated call keeps value, text and type as they were; only the module can change.
  named_thing& thing = things[Key{interned, kind}];
  thing.name = interned;
  thing.kind = kind;
  thing.module = module;
  return thing;
}

const named_thing* find_named_thing(std::string_view name, NamedKind kind) {
  auto it = things.find(Key{intern_string(name), kind});
  return it != things.end() ? &it->second : nullptr;
}

void reset_named_things() { things.clear(); }

}  // namespace linker
