// The selection of program and library modules.
#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/output_requests.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_checks.h"
#include "linker/input/module_reading.h"
#include "linker/input/plain_names.h"
#include "linker/input/selection_state.h"

namespace linker {
namespace {

using selection_detail::state;

template <class Visit>
void for_each_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      visit(*file, *module);
    }
  }
}

bool single_bit(std::int32_t bits) {
  const auto u = static_cast<std::uint32_t>(bits);
  return u != 0 && (u & (u - 1)) == 0;
}

void check_debug_type(const input_file_record& file, const module_record& module) {
  const std::int32_t b = module.debug_types;
  if (b == -1) return;
  std::int32_t& program = state().program_debug_type;
  if (single_bit(b) && (b & 0x3FF) != 0) {
    if (program == -1) {
      program = b;
      return;
    }
    if ((b & program) != 0) return;
  }
  diag_text_arg(4, module_name_text(&module));
  diag_text_arg(3, module_file_path(&module));
  (void)file;
  report_error(64);
}

void join_program(input_file_record& file, module_record& module) {
  selection_detail::note_program_revision(module.revision_level);
  collect_module_settings(module);
  define_module_entries(file, module);
  mark_module_items(module);
}

void enter_program_module(input_file_record& file, module_record& module) {
  module_name_node* node = module.name_node;
  if (node != nullptr && node->module == nullptr) {
    node->module = &module;
    selection_detail::note_program_revision(module.revision_level);
    if (debug_output_flag != 0) check_debug_type(file, module);
    collect_module_settings(module);
  } else if (node != nullptr && node->module != &module && !is_internal_module(module)) {
    diag_text_arg(4, module_name_text(&module));
    diag_text_arg(3, module_file_path(&module));
    report_error(6);
  }
  define_module_entries(file, module);
  mark_module_items(module);
}

bool has_entry_named(const module_record& module, const scoped_name* name) {
  for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
    if (e->name == name) return true;
  }
  return false;
}

// "-r" and no program module gave a debug type: the library's "main" does.
void debug_type_from_main() {
  if (state().program_debug_type != -1) return;
  scoped_name* main_name = get_plain_name("main");
  if (name_definition(main_name) != nullptr || name_externals(main_name) == nullptr) return;
  bool found = false;
  for_each_module([&](input_file_record&, module_record& module) {
    if (found || module.load_state != 0 || !has_entry_named(module, main_name)) return;
    state().program_debug_type = module.debug_types;
    found = true;
  });
}

// Under "-r": a variant fits when its letter does.
bool letter_fits(const module_record& module, char letter) {
  if (letter == 0) return module.debug_variant == 0;
  return module.debug_variant == 0 || module.debug_variant == letter;
}

bool eligible_variant(const module_record& module, std::int32_t type, char letter) {
  if (debug_output_flag == 0) return true;
  if (module.debug_types == -1) return true;
  return (module.debug_types & type) != 0 && letter_fits(module, letter);
}

bool rejected_under_r(const module_record& module, std::int32_t type, char letter) {
  return module.debug_types == -1 || (module.debug_types & type) == 0 || letter == 0 ||
         module.debug_variant != letter;
}

// One candidate against the current choice of its name.
module_record* choose_variant(module_record* choice, module_record* candidate,
                              std::int32_t type, char letter) {
  if (debug_output_flag == 0) {
    if (candidate->debug_option || candidate->debug_types != -1) {
      candidate->load_state = 2;
      return choice;
    }
    if (choice->debug_option || choice->debug_types != -1) {
      choice->load_state = 2;
      return candidate;
    }
    return choice;
  }
  if (candidate->debug_types == 1 && choice->debug_types != 1) {
    choice->load_state = 2;
    return candidate;
  }
  if (rejected_under_r(*candidate, type, letter)) {
    candidate->load_state = 2;
    return choice;
  }
  if (choice->debug_types == -1 || (choice->debug_types & type) == 0 ||
      choice->debug_variant != letter) {
    choice->load_state = 2;
    return candidate;
  }
  return choice;
}

}  // namespace

void mark_module_items(module_record& module) {
  const pointer_array* table = module.external_table;
  if (table == nullptr) return;
  for (std::uint32_t i = 0; i < table->count; ++i) {
    if (table->slots[i] != nullptr) static_cast<external_record*>(table->slots[i])->flags |= 1;
  }
}

void select_library_variants(std::int32_t type) {
  const char letter = debug_output_character();
  std::vector<module_record*> order;
  std::unordered_map<std::string, std::size_t> group_of;
  std::vector<std::vector<module_record*>> groups;
  for_each_module([&](input_file_record&, module_record& module) {
    if (module.load_state != 0) return;
    if (!eligible_variant(module, type, letter)) {
      module.load_state = 2;
      return;
    }
    auto [it, fresh] = group_of.emplace(module_name_text(&module), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(&module);
  });
  for (std::vector<module_record*>& group : groups) {
    module_record* choice = group.front();
    for (std::size_t i = 1; i < group.size(); ++i) {
      choice = choose_variant(choice, group[i], type, letter);
    }
  }
}

namespace {

// The library modules still to choose from, in input order.
struct LibraryIndex {
  std::vector<input_file_record*> files;
  std::vector<module_record*> modules;
  std::unordered_map<const scoped_name*, std::uint32_t> first_definer;
};

LibraryIndex build_library_index() {
  LibraryIndex index;
  for_each_module([&](input_file_record& file, module_record& module) {
    if (module.load_state != 0) return;
    const auto position = static_cast<std::uint32_t>(index.modules.size());
    index.files.push_back(&file);
    index.modules.push_back(&module);
    for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
      if ((e->flags & kEntryResolveOnly) != 0 || e->name == nullptr) continue;
      if (name_definition(e->name) != nullptr) continue;
      index.first_definer.emplace(e->name, position);
    }
  });
  return index;
}

bool referenced_external(const scoped_name* name) {
  for (const external_record* x = name_externals(name); x != nullptr; x = x->next_of_name) {
    if ((x->flags & 1) != 0) return true;
  }
  return false;
}

bool triggers_loading(const module_record& module) {
  for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
    if ((e->flags & kEntryResolveOnly) != 0 || e->name == nullptr) continue;
    if (name_definition(e->name) == nullptr && referenced_external(e->name)) return true;
  }
  return false;
}

// Loads the module at the scan position and, lowest first, the earlier
// library modules that first define what it needs.
void run_loading_queue(LibraryIndex& index, std::uint32_t scan) {
  std::set<std::uint32_t> queue{scan};
  while (!queue.empty()) {
    const std::uint32_t position = *queue.begin();
    queue.erase(queue.begin());
    module_record& module = *index.modules[position];
    if (module.load_state != 0) continue;
    module_name_node* node = module.name_node;
    if (node != nullptr && node->module != nullptr) {
      diag_text_arg(4, module_name_text(&module));
      diag_text_arg(3, module_file_path(&module));
      report_warning(node->module->program_flag != 0 ? 7 : 11);
      module.load_state = 2;
      return;
    }
    if (node != nullptr) node->module = &module;
    module.load_state = 1;
    join_program(*index.files[position], module);
    const pointer_array* table = module.external_table;
    for (std::uint32_t i = 0; table != nullptr && i < table->count; ++i) {
      const auto* external = static_cast<const external_record*>(table->slots[i]);
      if (external == nullptr || name_definition(external->name) != nullptr) continue;
      auto definer = index.first_definer.find(external->name);
      if (definer == index.first_definer.end() || definer->second >= scan) continue;
      if (index.modules[definer->second]->load_state == 0) queue.insert(definer->second);
    }
  }
}

}  // namespace

void load_library_modules() {
  LibraryIndex index = build_library_index();
  for (std::uint32_t i = 0; i < index.modules.size(); ++i) {
    if (index.modules[i]->load_state != 0) continue;
    if (triggers_loading(*index.modules[i])) run_loading_queue(index, i);
  }
}

void load_library_module_later(input_file_record& file, module_record& module) {
  if (module.load_state != 0) return;
  module.load_state = 1;
  if (module.name_node != nullptr && module.name_node->module == nullptr) {
    module.name_node->module = &module;
  }
  join_program(file, module);
  // Its references now count: the index is built again without it, and
  // what it needs is loaded as the selection loads it. Parts of modules
  // that join this late are all in use, as the selection of used parts is
  // over.
  load_library_modules();
  report_weak_mixes();
}

namespace {

// "\"A\", \"B\"": each module once, in input order.
std::string module_list_text(std::vector<const module_record*> modules) {
  std::stable_sort(modules.begin(), modules.end(),
                   [](const module_record* a, const module_record* b) {
                     return a->module_number < b->module_number;
                   });
  std::string text;
  std::set<std::string> listed;
  for (const module_record* module : modules) {
    const std::string name = module_name_text(module);
    if (!listed.insert(name).second) continue;
    if (!text.empty()) text += ", ";
    text += "\"" + name + "\"";
  }
  return text;
}

}  // namespace

void report_weak_mixes() {
  std::vector<selection_detail::WeakMix> mixes;
  mixes.swap(state().weak_mixes);
  state().weak_mix_index.clear();
  for (const selection_detail::WeakMix& mix : mixes) {
    if (!warning_enabled(65)) continue;
    diag_text_arg(3, plain_name_text(mix.name));
    diag_text_arg(4, module_list_text(mix.pubweak));
    diag_text_arg(5, module_list_text(mix.multweak));
    report_warning(65);
  }
}

void enter_program_modules() {
  get_internal_module(kInternalAbsEntries);
  for_each_module([](input_file_record& file, module_record& module) {
    if (module.load_state == 1) enter_program_module(file, module);
  });
  if (debug_output_flag != 0) debug_type_from_main();
  select_library_variants(state().program_debug_type);
  load_library_modules();
  report_weak_mixes();
  mark_used_parts();
  prune_definitions();
  if (misrac_rule_enabled(23)) check_file_scope_publics();
}

}  // namespace linker
