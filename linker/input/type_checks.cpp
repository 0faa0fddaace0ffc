// The cross-module type checks: externals against their definitions and
// struct/union tags defined in several modules.
#include "linker/input/type_checks.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/severity_override.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/property_array.h"
#include "linker/input/type_model.h"
#include "linker/input/type_text.h"

namespace linker {
namespace {

// The 0x01-separated reasons, outermost first, each after "; ".
std::string difference_list_text(const char* raw) {
  // Splits at the separators and joins backwards, since the outermost reason comes last in the raw
  // text. A raw text of "a", 0x01, "b" gives "; b; a".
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
  // The text after the last separator is a piece as well. For null or empty input this adds one
  // empty piece, which the loop below passes over, so the result is empty.
  pieces.push_back(current);
  std::string text;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    if (!it->empty()) text += "; " + *it;
  }
  return text;
}

template <typename Op>
void for_each_program_module(Op op) {
  // Visits files and their modules in list order, which fixes the order of the messages. Modules
  // with a load_state other than 1 are passed over.
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->load_state == 1) op(*module);
    }
  }
}

// A basic type on either side needs an equal code. Two type records agree at once if they are the
// same record; only different ones go through the full comparison.
bool types_agree(const type_ref& external, const type_ref& definition) {
  if (external.code < kTypeRecordCode || definition.code < kTypeRecordCode) {
    return external.code == definition.code;
  }
  if (external.record == definition.record) return true;
  return compare_types(&global_scope(), external, definition);
}

// The definitions of each name beside its first one: MULTWEAK entries of
// the program that did not become the definition, in module and entry
// order. Weak definitions that lost were compared when they lost.
using DefinitionChains = std::unordered_map<const scoped_name*, std::vector<const entry_record*>>;

DefinitionChains definition_chains() {
  DefinitionChains chains;
  for_each_program_module([&](module_record& module) {
    for (const entry_record* e = module.entries; e != nullptr; e = e->next) {
      // Passes over entries that have no name, are not MULTWEAK or have been overridden.
      if (e->name == nullptr || (e->flags & kEntryMultweak) == 0 || (e->flags & kEntryOverridden) != 0) continue;
      // The definition itself is left out because check_external_types compares with it
      // separately. Keeping it here would report the same conflict twice.
      if (name_definition(e->name) == e) continue;
      chains[e->name].push_back(e);
    }
  });
  return chains;
}

void check_external_against(const external_record& external, const module_record& module,
                            const entry_record& definition) {
  if (definition.module == nullptr) return;
  const type_ref& a = external.type;
  const type_ref b = entry_type(definition);
  // Code 0 or 14 on either side ends the check without a message. Both sides are tested, so the
  // order of the two types does not matter.
  if (a.code == 0 || b.code == 0 || a.code == 14 || b.code == 14) return;
  if (a.code > kTypeRecordCode || b.code > kTypeRecordCode) return;  // unresolved
  // The modules are passed external first, but the types definition first, so take care when
  // changing this call.
  if (!types_agree(a, b)) report_type_conflict(external.name, module, *definition.module, b, a);
}

bool message_enabled(bool is_error, std::int32_t number) { return message_severity(is_error, number) != 0; }

}  // namespace

std::string type_difference_text(const type_ref& a, const type_ref& b) {
  TextSink* sink = sink_open_string();
  // The comparison writes its reasons to this global sink, and its result is not needed here. The
  // sink is set for this one call and then cleared, so other comparisons write nothing to it; a
  // nested use would clear it for the outer one.
  type_reason_sink = sink;
  compare_types(&global_scope(), a, b);
  type_reason_sink = nullptr;
  // The reasons are turned into a string of their own before the sink is closed.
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
  diag_text_arg(4, scoped_name_text(name, nullptr, false, &message_where_list()));
  diag_text_arg(5, definition_name);
  diag_text_arg(10, type_difference_text(external_type, definition_type));
  const bool misra = misrac_rule_enabled(26);
  // With MISRA C rule 26 enabled the conflict is error 146, otherwise warning 6. Slot 12, the
  // rule's number, is filled for the error alone.
  const std::int32_t number = misra ? 146 : 6;
  if (misra) diag_text_arg(12, misrac2004_given() ? "8.4" : "26");
  std::string argument;
  // Both types are printed only if the extra text was asked for and the message has a severity, so
  // a disabled message costs no printing. Otherwise the argument stays an empty string.
  if (extra_type_info_flag && message_enabled(misra, number)) {
    TextSink* sink = sink_open_string();
    sink_printf(sink, "  /* In module %s: */\n", external_name);
    print_type_in_module(sink, external_type, name);
    sink_printf(sink, "  /* In module %s: */\n", definition_name);
    print_type_in_module(sink, definition_type, name);
    argument = sink_get_string(sink);
    sink_close(sink);
  }
  // The declarations of a warning go to the list file alone; those of the
  // MISRA C error go wherever the error goes.
  do_diagnostic(argument.c_str(), !misra, misra, number);
}

void check_external_types() {
  if (global_typecheck_flag == 0) return;
  // Gathered once for the program before the walk, so each external needs just one lookup for the
  // further definitions of its name.
  const DefinitionChains chains = definition_chains();
  for_each_program_module([&](module_record& module) {
    if (module.external_table == nullptr) return;
    for (std::uint32_t i = 0; i < module.external_table->count; ++i) {
      auto* external = static_cast<external_record*>(module.external_table->slots[i]);
      // Slots are indexed by the module's external numbers, so one whose number was not used can
      // be null.
      if (external == nullptr || external->name == nullptr) continue;
      const entry_record* definition = name_definition(external->name);
      // A name without a definition has nothing to compare with, so its MULTWEAK chain is not
      // examined either.
      if (definition == nullptr) continue;
      check_external_against(*external, module, *definition);
      const auto chain = chains.find(external->name);
      if (chain == chains.end()) continue;
      for (const entry_record* other : chain->second) check_external_against(*external, module, *other);
    }
  });
}

void fill_external_types() {
  for_each_program_module([](module_record& module) {
    if (module.external_table == nullptr) return;
    for (std::uint32_t i = 0; i < module.external_table->count; ++i) {
      auto* external = static_cast<external_record*>(module.external_table->slots[i]);
      // Only an external with type code 0 is filled, so a type that came with the declaration is
      // never overwritten.
      if (external == nullptr || external->name == nullptr || external->type.code != 0) continue;
      const entry_record* definition = name_definition(external->name);
      if (definition == nullptr) continue;
      const type_ref type = entry_type(*definition);
      // A definition without a type leaves the external as it was. Once filled, the external
      // agrees with this definition, as both then hold the same type.
      if (type.code != 0) external->type = type;
    }
  });
}

void check_struct_tags() {
  name_scope& scope = global_scope();
  for (type_record* r = scope.kept_first; r != nullptr; r = r->next) {
    // Leaves out records that are not structs or unions, those with an index up to 99 and those
    // with anonymous names. The name is used as a tag only after these tests.
    if (r->kind() != kTypeStructUnion || r->index <= 99 || is_anonymous_name(r->name)) continue;
    scoped_name* tag = r->name.name();
    auto* registered = static_cast<type_record*>(get_property_slot(tag->properties, kPropertyStructRecord));
    // The first record of a tag is registered, and one without members gives way to the next. If a
    // tag comes without members, then with two, then with three, the second record replaces the
    // first and the third is compared with the second.
    if (registered == nullptr || registered->member_count == 0) {
      set_property_slot(kPropertyStructRecord, tag->properties, r);
      continue;
    }
    // After a conflict the registered record stays, so later definitions are all compared with the
    // same one and not with each other.
    if (global_typecheck_flag == 0 || types_equal(r, registered)) continue;
    diag_text_arg(3, scoped_name_text(tag, nullptr, false, &message_where_list()));
    diag_text_arg(4, type_difference_text(type_ref{r, kTypeRecordCode}, type_ref{registered, kTypeRecordCode}));
    std::string argument;
    if (extra_type_info_flag && warning_enabled(35)) {
      TextSink* sink = sink_open_string();
      print_type_conflict(sink, r, nullptr);
      print_type_conflict(sink, registered, nullptr);
      argument = sink_get_string(sink);
      sink_close(sink);
    }
    // Without extra text the argument is null here, not an empty string.
    do_diagnostic(argument.empty() ? nullptr : argument.c_str(), true, false, 35);
  }
}

void report_explicit_specialization(const scoped_name* specialization) {
  // Null and names of other kinds are ignored, so callers need not test first. The kind must be
  // known before the reference is followed on the next line.
  if (specialization == nullptr || specialization->kind != kScopedExplicitSpecialization) return;
  const scoped_name* function = specialization->reference->referred.name();
  const entry_record* special = name_definition(specialization);
  const entry_record* other = name_definition(function);
  // Both the specialization and the function it refers to need a definition with a module, because
  // the warning names the module and file of each.
  if (special == nullptr || other == nullptr || special->module == nullptr || other->module == nullptr) return;
  if (!warning_enabled(54)) return;
  diag_text_arg(3, scoped_name_text(function, nullptr, false, &message_where_list()));
  diag_text_arg(4, module_name_text(special->module));
  diag_text_arg(5, module_file_path(special->module));
  diag_text_arg(10, module_name_text(other->module));
  diag_text_arg(12, module_file_path(other->module));
  report_warning(54);
}

void check_explicit_specializations() {
  // The names are gathered first and reported afterwards, so no message is built while the global
  // names are being walked.
  std::vector<const scoped_name*> specializations;
  for_each_global_name([&](scoped_name* name) {
    if (name->kind == kScopedExplicitSpecialization) specializations.push_back(name);
  });
  for (const scoped_name* name : specializations) report_explicit_specialization(name);
}

void collect_identifier_name(const scoped_name* name, std::vector<const char*>& collection) {
  if (name == nullptr || name->kind != kScopedName || name->text() == nullptr) return;
  // A name with a parent is kept only if that parent is anonymous; members of named scopes are
  // left out. The collection receives the text pointers, not copies.
  if (!name_parent(*name).is_none() && !is_anonymous_name(name_parent(*name))) return;
  collection.push_back(name->text());
}

// Orders texts by unsigned bytes, so characters above 127 come after ASCII even where char is
// signed. "ab" is less than "abc", and equal texts are not less in either direction, as a sort
// requires.
bool identifier_text_less(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x != 0; ++x, ++y) {
    // If b ends first, its zero byte differs from the current byte of a and the result is false,
    // so the loop never reads past the end of b.
    if (*x != *y) return *x < *y;
  }
  return *y != 0;
}

void mark_module_types_referenced(module_record& module) {
  module_types* types = module.type_data;
  if (types == nullptr) return;
  // The module's table can hold empty slots. Marking a record more than once does no harm.
  for (type_record* r : types->tan.records) if (r != nullptr) r->referenced = true;
}

// Gives the marked records numbers without gaps in kept order: if the first and third are marked,
// they get kFirstTypeIndex and kFirstTypeIndex + 1. The marks must be set beforehand, because an
// unmarked record is passed over and its output_number is not touched.
void number_marked_types() {
  std::uint32_t number = kFirstTypeIndex;
  for (type_record* r = global_scope().kept_first; r != nullptr; r = r->next) {
    if (r->referenced) r->output_number = number++;
  }
  // The tag and specialization checks run after the numbering and do not depend on the marks, so
  // they cover unmarked records too.
  check_struct_tags();
  check_explicit_specializations();
}

}  // namespace linker
