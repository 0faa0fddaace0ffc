#include "linker/input/plain_names.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "linker/input/string_table.h"

namespace linker {
namespace {

// Keyed by the interned text, so equal texts share one record.
std::unordered_map<const char*, std::unique_ptr<scoped_name>> names;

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

void reset_plain_names() { names.clear(); }

}  // namespace linker
