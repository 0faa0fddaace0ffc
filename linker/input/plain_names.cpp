#include "linker/input/plain_names.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

#include "linker/input/string_table.h"

namespace linker {
namespace {

// Keyed by the interned text, so equal texts share one record. Never
// destroyed: the names live to the end of the run.
auto& names = *new std::unordered_map<const char*, std::unique_ptr<scoped_name>>;

}  // namespace

scoped_name* get_plain_name(std::string_view text) {
  const char* interned = intern_string(text);
  auto [it, inserted] = names.try_emplace(interned);
  if (inserted) {
    it->second = std::make_unique<scoped_name>();
    it->second->text = interned;
  }
  return it->second.get();
}

void reset_plain_names() {
  for (auto& [text, name] : names) std::free(name->properties);
  names.clear();
}

}  // namespace linker
