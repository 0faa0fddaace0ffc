/*
 * Makes the linker's own modules on demand and caches them by index. A request tries the cache,
 * then the module name tree, where a module that already owns the name is used as it is, and only
 * then builds a file and a module. Building the absolute-entry module also takes over the entries
 * and required symbols of the command line. The cached pointers belong to one run and are dropped
 * by the reset.
 */
#include "linker/input/internal_modules.h"

#include <ctime>

#include "linker/driver/command_line_symbols.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/symbol_options.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "platform/clock.h"

namespace linker {
namespace {

// The order must match the kInternal constants: index n uses position n - 1, here and in the cache
// below.
constexpr const char* kInternalNames[] = {"?ABS_ENTRY_MOD", "?FILLER_BYTES", "?CHECKSUM",
                                          "?DUPLICATED_SEGMENTS"};

module_record* made[4] = {};

// The entries "-D" made, and an external of every name "-g" and "-s" ask
// for, marked referenced so that library modules defining them are loaded.
void take_command_line_symbols(module_record& module) {
  entry_record* last = nullptr;
  for (entry_record* entry = command_line_entries(); entry != nullptr; entry = entry->next) {
    entry->module = &module;
    // "-D" only keeps the text of the name; the definitions are looked up
    // by the interned name, so the entry gets it here.
    if (entry->name == nullptr) entry->name = get_plain_name(command_line_entry_name(entry));
    last = entry;
  }
  // The chain is handed over by its head, so the module and the command line share the same entry
  // records.
  if (last != nullptr) module.entries = command_line_entries();

  std::vector<const char*> names = required_symbols();
  if (program_entry_label() != nullptr) names.push_back(program_entry_label());
  if (names.empty()) return;
  module.external_table = alloc_pointer_array(static_cast<std::uint32_t>(names.size()));
  std::uint32_t i = 0;
  for (const char* text : names) {
    scoped_name* name = get_plain_name(text);
    external_record* external = create_external_record(name, name->properties);
    // The number equals the slot in external_table; the program entry label, if there is one,
    // comes last.
    external->number = static_cast<std::int32_t>(i);
    external->flags |= 1;
    module.external_table->slots[i++] = external;
  }
}

module_record* make_internal_module(int index) {
  // The empty name is what is_internal_module tests, and it makes load_all_files pass over this
  // record.
  input_file_record* file = create_input_file_record("", kLoadPlain, 0);
  file->path = file->name;
  std::tm date{};
  platform::local_time(platform::now(), date);
  // An address type of 0xFF means that none is settled yet, and 0 is used instead. tm_mon counts
  // from 0, hence the + 1; tm_year counts from 1900, so 2025 is passed as 125.
  module_record* module = create_module_record(
      1, file, 1, 4, loader_state().address_type == 0xFF ? 0 : loader_state().address_type, 0,
      static_cast<std::uint8_t>(date.tm_mday), static_cast<std::uint8_t>(date.tm_mon + 1),
      static_cast<std::uint8_t>(date.tm_year));
  module->internal_index = static_cast<std::uint8_t>(index);
  module->name_node->module = module;
  module->name_node->input_file = file;
  file->first_module = module;
  // At the head of the input-file list.
  LoaderState& state = loader_state();
  // The call must come before the head is replaced. It builds the command line's file list if that
  // has not happened yet; with the head already set, the list would count as built and those files
  // would be left out.
  file->next = input_file_list();
  state.first_input_file = file;
  if (index == kInternalAbsEntries) take_command_line_symbols(*module);
  return module;
}

}  // namespace

const char* internal_module_name(int index) {
  if (index < 1 || index > 4) internal_error("get_internal_module", "bad index", index, 0);
  return kInternalNames[index - 1];
}

module_record* get_internal_module(int index) {
  const char* name = internal_module_name(index);
  if (made[index - 1] != nullptr) return made[index - 1];
  ModuleNameLookup lookup = find_or_insert_module_name(name, nullptr, false);
  // A name node can exist without a module; in that case the module is still made below and
  // attached to its node.
  if (lookup.has_module && lookup.node->module != nullptr) {
    made[index - 1] = lookup.node->module;
    return lookup.node->module;
  }
  made[index - 1] = make_internal_module(index);
  return made[index - 1];
}

void append_internal_part(module_record& module, segment_record* part) {
  // Only next_in_module is linked here. Unlike add_generated_segment_part, this leaves
  // next_segment and part_table alone.
  part->part_number = module.first_part != nullptr ? module.highest_part_number + 1 : 0;
  if (module.last_part != nullptr) {
    module.last_part->next_in_module = part;
  } else {
    module.first_part = part;
  }
  module.last_part = part;
  module.highest_part_number = part->part_number;
}

bool is_internal_module(const module_record& module) {
  return module.internal_index != 0 || module.input_file == nullptr ||
         module.input_file->name == nullptr || module.input_file->name[0] == '\0';
}

void reset_internal_modules() {
  for (module_record*& module : made) module = nullptr;
}

}  // namespace linker
