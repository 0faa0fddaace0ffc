// The command-line settings the object reader acts on, taken from the
// option handlers when the Loader starts (tests set them directly).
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
  // A module's table of its names' global entries is read after the
  // module's end only by the debug output, which names its symbols through
  // it: the driver clears this when no output of the run is one.
  bool keep_module_name_tables = true;
};

LoaderSettings& loader_settings();
// Copies what "-z", "-n", "-g" and "-e" gave.
void take_loader_settings_from_options();
void reset_loader_settings();

}  // namespace linker
