// The cross-module type checks: externals against their definitions and
// struct/union tags defined in several modules.
#include "linker/input/type_checks.h"

#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_flags.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_model.h"
#include "linker/input/property_array.h"
#include "linker/input/type_model.h"
#include "linker/input/type_text.h"

namespace linker {
namespace {

// The 0x01-separated reasons, outermost first, each after "; ".
std::string difference_list_text(const char* raw) {
  std::vector<std::string> pieces;
  std::string current;
  for (const char* p = raw; p != nullptr && *p != '\0'; ++p) {
    if (*p == '\x01') {
      pieces.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  pieces.push_back(current);
  std::string text;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    if (!it->empty()) text += "; " + *it;
  }
  return text;
}

template <typename Op>
void for_each_program_module(Op op) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->program_flag != 0) op(*module);
    }
  }
}

bool types_agree(const type_ref& external, const type_ref& definition) {
  if (external.code < kTypeRecordCode || definition.code < kTypeRecordCode) {
    return external.code == definition.code;
  }
  if (external.record == definition.record) return true;
  return compare_types(&global_scope(), external, definition);
}

}  // namespace

std::string type_difference_text(const type_ref& a, const type_ref& b) {
  TextSink* sink = sink_open_string();
  type_reason_sink = sink;
  compare_types(&global_scope(), a, b);
  type_reason_sink = nullptr;
  std::string text = difference_list_text(sink_get_string(sink));
  sink_close(sink);
  return text;
}

void report_type_conflict(const scoped_name* name, const module_record& external_module,
                          const module_record& definition_module, const type_ref& definition_type,
                          const type_ref& external_type) {
  const char* external_name = module_name_text(&external_module);
  const char* definition_name = module_name_text(&definition_module);
  diag_text_arg(3, external_name);
  diag_text_arg(4, scoped_name_text(name));
  diag_text_arg(5, definition_name);
  diag_text_arg(10, type_difference_text(external_type, definition_type));
  std::string argument;
  if (extra_type_info_flag && warning_enabled(6)) {
    TextSink* sink = sink_open_string();
    sink_printf(sink, "  /* In module %s: */\n", external_name);
    print_type_in_module(sink, external_type, name);
    sink_printf(sink, "  /* In module %s: */\n", definition_name);
    print_type_in_module(sink, definition_type, name);
    argument = sink_get_string(sink);
    sink_close(sink);
  }
  do_diagnostic(argument.empty() ? nullptr : argument.c_str(), true, false, 6);
}

void check_external_types() {
  if (global_typecheck_flag == 0) return;
  for_each_program_module([](module_record& module) {
    if (module.external_table == nullptr) return;
    for (std::uint32_t i = 0; i < module.external_table->count; ++i) {
      auto* external = static_cast<external_record*>(module.external_table->slots[i]);
      if (external == nullptr || external->name == nullptr) continue;
      auto* definition = static_cast<entry_record*>(get_property_slot(external->name->properties, kPropertyDefinition));
      if (definition == nullptr || definition->module == nullptr) continue;
      const type_ref& a = external->type;
      const type_ref& b = definition->type;
      if (a.code == 0 || b.code == 0 || a.code == 14 || b.code == 14) continue;
      if (a.code > kTypeRecordCode || b.code > kTypeRecordCode) continue;  // unresolved
      if (!types_agree(a, b)) report_type_conflict(external->name, module, *definition->module, b, a);
    }
  });
}

void fill_external_types() {
  for_each_program_module([](module_record& module) {
    if (module.external_table == nullptr) return;
    for (std::uint32_t i = 0; i < module.external_table->count; ++i) {
      auto* external = static_cast<external_record*>(module.external_table->slots[i]);
      if (external == nullptr || external->name == nullptr || external->type.code != 0) continue;
      auto* definition = static_cast<entry_record*>(get_property_slot(external->name->properties, kPropertyDefinition));
      if (definition != nullptr && definition->type.code != 0) external->type = definition->type;
    }
  });
}

void check_struct_tags() {
  name_scope& scope = global_scope();
  for (type_record* r = scope.kept_first; r != nullptr; r = r->next) {
    if (r->kind() != kTypeStructUnion || r->index <= 99 || is_anonymous_name(r->name)) continue;
    scoped_name* tag = r->name.name();
    auto* registered = static_cast<type_record*>(get_property_slot(tag->properties, kPropertyStructRecord));
    if (registered == nullptr || registered->member_count == 0) {
      set_property_slot(kPropertyStructRecord, tag->properties, r);
      continue;
    }
    if (global_typecheck_flag == 0 || types_equal(r, registered)) continue;
    diag_text_arg(3, scoped_name_text(tag));
    diag_text_arg(4, type_difference_text(type_ref{r, kTypeRecordCode}, type_ref{registered, kTypeRecordCode}));
    std::string argument;
    if (extra_type_info_flag && warning_enabled(35)) {
      TextSink* sink = sink_open_string();
      print_type_conflict(sink, r, nullptr);
      print_type_conflict(sink, registered, nullptr);
      argument = sink_get_string(sink);
      sink_close(sink);
    }
    do_diagnostic(argument.empty() ? nullptr : argument.c_str(), true, false, 35);
  }
}

void report_explicit_specialization(function_info_record*) {}

void mark_module_types_referenced(module_record& module) {
  module_types* types = module.type_data;
  if (types == nullptr) return;
  for (type_record* r : types->tan.records) if (r != nullptr) r->referenced = true;
}

void number_marked_types() {
  std::uint32_t number = kFirstTypeIndex;
  for (type_record* r = global_scope().kept_first; r != nullptr; r = r->next) {
    if (r->referenced) r->output_number = number++;
  }
  check_struct_tags();
}

}  // namespace linker
