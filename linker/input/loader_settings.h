// The command-line settings the object reader acts on. The option handlers
// store into these; until a handler exists its setting keeps the start value
// noted beside it.
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

// One "-e" group: the externals named by the sources are read as the target.
struct ExternalReplacement {
  const char* target = nullptr;          // interned
  std::vector<const char*> sources;      // interned, in the order given
};

struct LoaderSettings {
  // "-z" alone clears it: an overlap of absolute spans is a warning.
  bool overlap_check = true;
  // "-n": 3 every module-local symbol, bit 0 ("-nc") the compiler-made ones.
  std::uint8_t local_symbol_suppression = 0;
  // "-g*": every segment part is independent.
  bool require_all_symbols = false;
  // "-e", in the order given.
  std::vector<ExternalReplacement> external_replacements;
};

LoaderSettings& loader_settings();
void reset_loader_settings();

}  // namespace linker
