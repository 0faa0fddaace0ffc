/*
 * Ties a module's type data to the loader and closes it at the end of the module. The type data is
 * made on first demand, and while the module is read its name table and the loader's are brought
 * level by copying whichever tail is missing. At the end the records are merged into the global
 * tables first; only then are the loader's names and the type references of entries and externals
 * redirected to the global copies.
 */
#include "linker/input/type_module_end.h"

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/loader_settings.h"
#include "linker/input/module_load_data.h"
#include "linker/input/type_readers.h"

namespace linker {
namespace {

// Modules of version 7 and later that ask for the old forms (t_aux bit 6)
// are read as version 6.
std::uint8_t type_format_version() {
  const VersionRules& rules = loader_state().rules;
  if (rules.version >= 7 && !rules.segment_flag_bits) return 6;
  return rules.version;
}

// Swaps a module type index for the record in its slot. Index 105 with a slot present becomes
// {record, 99}; as 99 is below 100, a second call leaves it alone. Basic codes and indexes without
// a present slot also stay as they are.
void resolve_module_ref(type_ref& ref, module_types& types) {
  if (ref.code < kFirstTypeIndex || ref.record != nullptr) return;
  const auto index = static_cast<std::uint32_t>(ref.code);
  if (index >= types.slots.size() || !types.slots[index].present) return;
  ref = type_ref{types.slots[index].record, kTypeRecordCode};
}

const char* signedness_phrase(bool is_signed) {
  return is_signed ? " uses signed plain chars" : " uses unsigned plain chars";
}

// The first module that states its signedness becomes the reference for later ones: with A signed,
// then B and C unsigned, both warnings name A.
void check_plain_char(const module_record& module, const module_types& types) {
  if ((module_env(types).plain_char_flags & 1) == 0) return;
  LoaderState& state = loader_state();
  const bool is_signed = (module_env(types).plain_char_flags & 2) != 0;
  if (!state.plain_char_seen) {
    state.plain_char_seen = true;
    state.plain_char_signed = is_signed;
    state.plain_char_module = module_name_text(&module);
    return;
  }
  if (state.plain_char_signed == is_signed) return;
  std::string text = " Module ";
  text += state.plain_char_module;
  text += signedness_phrase(state.plain_char_signed);
  text += ", while module ";
  text += module_name_text(&module);
  text += signedness_phrase(is_signed);
  diag_text_arg(3, text);
  report_warning(31);
}

}  // namespace

module_types& module_types_of(ModuleReading& r) {
  module_record& module = *r.module;
  if (module.type_data == nullptr) {
    module.type_data = new_module_types(module_name_text(&module), type_format_version());
  }
  module_types& types = *module.type_data;
  // Only lengths are compared: with 3 names here and 5 in the loader, entries 3 and 4 are copied.
  // Both tables must therefore not grow between two syncs, or one index would mean different
  // names.
  for (std::size_t i = types.names.size(); i < r.data->names.size(); ++i) {
    types.names.push_back(r.data->names[i]);
  }
  return types;
}

void sync_loader_names(ModuleReading& r) {
  const module_types* types = r.module->type_data;
  if (types == nullptr) return;
  for (std::size_t i = r.data->names.size(); i < types->names.size(); ++i) {
    r.data->names.push_back(types->names[i]);
  }
}

void read_default_pointer_types(ModuleReading& r) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  read_def_ptr_types(in, type_format_version() > 6, module_env_to_set(types), module_extra(*r.module).pointer_defaults);
}

void finish_types_at_module_end(ModuleReading& r) {
  module_record& module = *r.module;
  // Tested before module_types_of, which would create type data for a module that has none.
  if (module.type_data == nullptr) return;
  module_types& types = module_types_of(r);
  finish_module_types(types, false);
  // The loader's name table now designates the global entries.
  for (std::size_t i = 0; i < r.data->names.size() && i < types.saved_names.size(); ++i) {
    if (types.saved_names[i] != nullptr) r.data->names[i] = types.saved_names[i];
  }
  for (entry_record* e : {module.entries, module.locals}) {
    for (; e != nullptr; e = e->next) {
      // Must follow finish_module_types: a reference resolved earlier would hold the module's own
      // record and, being resolved, would not be looked up again.
      if (entry_debug_data* debug = entry_debug_if_any(*e)) resolve_module_ref(debug->type, types);
    }
  }
  if (module.external_table != nullptr) {
    for (std::uint32_t i = 0; i < module.external_table->count; ++i) {
      auto* external = static_cast<external_record*>(module.external_table->slots[i]);
      if (external != nullptr) resolve_module_ref(external->type, types);
    }
  }
  check_plain_char(module, types);
  // From here on the module's names are looked up in the unified copy.
  std::vector<scoped_name*>().swap(types.names);
  // A base map's module shares the map's tables; any other module's are
  // its own, and read again only by the debug output.
  const bool shared = module.input_file != nullptr && (module.input_file->kind_flags & 0x02) != 0;
  if (!loader_settings().keep_module_name_tables && !shared) {
    std::vector<scoped_name*>().swap(types.saved_names);
  }
}

}  // namespace linker
