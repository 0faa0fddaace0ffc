/*
 * Owns the reader's run-wide state and derives the format rules from a version number. The state
 * is reached through loader_state() and replaced as a whole when a run starts.
 */
#include "linker/input/module_reading.h"

#include <memory>

#include "linker/input/function_records.h"
#include "linker/input/loader_settings.h"
#include "linker/input/module_load_data.h"
#include "linker/input/named_things.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_macros.h"

namespace linker {
namespace {

std::unique_ptr<LoaderState> state = std::make_unique<LoaderState>();

}  // namespace

VersionRules VersionRules::ForVersion(std::uint8_t version) {
  VersionRules rules;
  // Versions 3 and 4 share one set of rules, stored as 4 with the flags off. Version 7 turns on
  // the first two flags but not varint_index, which needs 10.
  if (version == 3 || version == 4) {
    rules.version = 4;
    return rules;
  }
  rules.version = version;
  rules.new_records_only = version >= 5;
  rules.segment_flag_bits = version >= 7;
  rules.varint_index = version >= 10;
  return rules;
}

LoaderState& loader_state() { return *state; }

void append_program_entry(program_entry* entry) {
  if (state->last_program_entry != nullptr) {
    state->last_program_entry->next = entry;
  } else {
    state->first_program_entry = entry;
  }
  state->last_program_entry = entry;
}

const char* module_name_text(const module_record* module) {
  return module != nullptr && module->name_node != nullptr ? module->name_node->name : "";
}

void reset_loader_run_state() {
  // References taken from loader_state() earlier dangle after this, so they must be fetched again.
  state = std::make_unique<LoaderState>();
  reset_loader_settings();
  reset_plain_names();
  reset_record_macros();
  reset_named_things();
  reset_module_load_data();
  reset_function_records();
}

}  // namespace linker
