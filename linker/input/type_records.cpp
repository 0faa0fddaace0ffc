// Type and name records. The module's types are counted so that type
// indexes can be checked; the scoped names give the module's name table.
#include "linker/input/format/record_tags.h"
#include "linker/input/module_load_data.h"
#include "linker/input/named_things.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_index.h"
#include "linker/input/record_loop.h"
#include "linker/input/skip_record.h"
#include "linker/input/string_table.h"

namespace linker {
namespace {

constexpr std::uint8_t kScopedNameText = 0x01;

}  // namespace

void handle_type(ModuleReading& r, std::uint8_t tag) {
  check_type_index(read_idx(r));
  skip_record_after(r, tag, 1);
  ++r.data->type_count;
  r.data->type_marks.push_back(0);
}

void handle_scoped_name(ModuleReading& r, std::uint8_t tag) {
  read_n4(r);
  const std::uint8_t kind = read_n1(r);
  const vorda::Syntax* syntax = record_index().SubSyntax(tag, kind);
  if (syntax == nullptr) misplaced_tag(tag);
  if (kind == kScopedNameText) {
    r.data->names.push_back(get_plain_name(read_s4(r)));
    read_n4(r);
    return;
  }
  // Names of the other kinds need the type model; they keep their place.
  const VersionRules& rules = loader_state().rules;
  skip_record(*r.stream, syntax->data(), rules.wide_external(), rules.varint_index, tag);
  r.data->names.push_back(nullptr);
}

void handle_text_macro(ModuleReading& r, std::uint8_t) {
  const std::string name(read_s1(r));
  const char* body = intern_string(read_s2(r));
  find_or_insert_named_thing(name, NamedKind::kTextMacro, r.module).text = body;
}

}  // namespace linker
