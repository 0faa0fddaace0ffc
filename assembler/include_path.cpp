// The include-path list.
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/files.h"

namespace assembler {
namespace {

struct PathEntry {
  PathEntry* next;
  const char* prefix;
};

PathEntry* first = nullptr;
PathEntry* last = nullptr;
int count = 0;

}  // namespace

void add_include_path(const char* prefix) {
  std::size_t length = std::strlen(prefix);
  bool needs_separator = length > 0 && prefix[length - 1] != '\\' && prefix[length - 1] != '/';
  auto* text = static_cast<char*>(get_memory_AI00(length + 2));
  std::memcpy(text, prefix, length);
  if (needs_separator) text[length++] = '\\';
  text[length] = '\0';
  auto* entry = static_cast<PathEntry*>(get_memory_AI00(sizeof(PathEntry)));
  *entry = PathEntry{nullptr, text};
  if (last == nullptr)
    first = entry;
  else
    last->next = entry;
  last = entry;
  ++count;
}

int include_path_count() { return count; }

const char* include_path(int index) {
  PathEntry* entry = first;
  for (int i = 0; entry != nullptr && i < index; ++i) entry = entry->next;
  return entry != nullptr ? entry->prefix : nullptr;
}

void reset_include_paths_A01() {
  first = nullptr;
  last = nullptr;
  count = 0;
}

}  // namespace assembler
