// Type and name records: read into the module's type table. The count and
// marks of the module's types serve the type-index checks of the loader.
#include "linker/input/module_load_data.h"
#include "linker/input/named_things.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_index.h"
#include "linker/input/record_loop.h"
#include "linker/input/skip_record.h"
#include "linker/input/string_table.h"
#include "linker/input/type_module_end.h"
#include "linker/input/type_readers.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {

void handle_type(ModuleReading& r, std::uint8_t) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  type_record* record = read_type_record(in, types);
  sync_loader_names(r);
  check_type_index(record->index);
  ++r.data->type_count;
  r.data->type_marks.push_back(0);
}

void handle_scoped_name(ModuleReading& r, std::uint8_t) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  read_scoped_name(in, types);
  // One name table: symbol texts, old struct texts and scoped names
  // number their entries in one sequence.
  sync_loader_names(r);
}

void handle_size_type(ModuleReading& r, std::uint8_t) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  std::uint8_t size = 0;
  read_size_type(in, types, size);
}

void handle_mem_info(ModuleReading& r, std::uint8_t) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  read_mem_info(in, types);
}

void handle_attr_name(ModuleReading& r, std::uint8_t) {
  module_types& types = module_types_of(r);
  in_TAN in = stream_in_TAN(*r.stream);
  read_attr_name(in, types);
}

void handle_text_macro(ModuleReading& r, std::uint8_t) {
  const std::string name(read_s1(r));
  const char* body = intern_string(read_s2(r));
  find_or_insert_named_thing(name, NamedKind::kTextMacro, r.module).text = body;
}

}  // namespace linker
