/*
 * Holds one process-wide settings object, read and changed through loader_settings(), filled from
 * the option handlers or put back to its defaults.
 */
#include "linker/input/loader_settings.h"

#include "linker/driver/check_options.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/symbol_options.h"

namespace linker {
namespace {
LoaderSettings settings;
}  // namespace

LoaderSettings& loader_settings() { return settings; }

void take_loader_settings_from_options() {
  settings.overlap_check = overlap_check_on != 0;
  settings.local_symbol_suppression = local_symbol_suppression();
  settings.require_all_symbols = require_all_symbols();
  // Emptied first, so that taking the options again does not list a group twice.
  // keep_module_name_tables is not touched here.
  settings.external_replacements.clear();
  for (const external_replacement* r = external_replacements(); r != nullptr; r = r->next) {
    settings.external_replacements.push_back(ExternalReplacement{r->target, r->sources});
  }
}

void reset_loader_settings() { settings = LoaderSettings{}; }

}  // namespace linker
