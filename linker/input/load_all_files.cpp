/*
 * Drives the reading of all input: it prepares the reader, walks the input-file list and, for each
 * named file, either counts the bytes of a raw image or reads modules one after another. The
 * module loop reads a start tag, a header and a body, and holds back a module's end work until the
 * next tag shows that no continuation follows. The current file, address type and version rules
 * live in the shared loader state, and the diagnostic slots keep the file and module names for
 * later messages.
 */
#include "linker/input/load_all_files.h"

#include <string>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/input_files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/processor.h"
#include "linker/input/address_type_text.h"
#include "linker/input/load_module.h"
#include "linker/input/loader_settings.h"
#include "linker/input/module_load_data.h"
#include "linker/input/module_records.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_index.h"
#include "linker/input/record_loop.h"
#include "linker/input/record_macros.h"
#include "linker/input/string_table.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

constexpr char kNoModuleName[] = "NO MODULE NAME";

struct ModuleHeader {
  std::uint8_t start_tag = 0;
  std::uint8_t bytes[6] = {};  // version, address type, kind, day, month, year
  std::string name;
};

void read_header(ModuleReading& r, ModuleHeader& header) {
  for (std::uint8_t& byte : header.bytes) byte = read_n1(r);
  header.name.assign(read_s1(r));
  if (at_end_of_data(r)) unexpected_end_of_file();
}

// Error 59 for a version byte outside 3 to 10; else the module's rules.
void set_version_rules(std::uint8_t version, const char* module_name) {
  if (version < 3 || version > 10) {
    diag_text_arg(3, std::to_string(version));
    diag_text_arg(4, "10");
    diag_text_arg(5, "");
    diag_text_arg(10, module_name);
    diag_text_arg(12, loader_state().current_file->path);
    report_error(59);
  }
  loader_state().rules = VersionRules::ForVersion(version);
}

void check_address_type(std::uint8_t address_type) {
  LoaderState& state = loader_state();
  // Until a processor is selected, each module's address type replaces the stored one. After that
  // the stored type stays, and a module that differs from it is error 5.
  if (selected_cpu_row() == kNoCpuSelected || state.address_type == 0xFF) {
    state.address_type = address_type;
    return;
  }
  if (address_type == state.address_type) return;
  diag_text_arg(5, address_type_text(0, address_type));
  diag_text_arg(10, address_type_text(1, state.address_type));
  report_error(5);
}

void append_to_file(input_file_record& file, module_record* module) {
  module_record** link = &file.first_module;
  while (*link != nullptr) link = &(*link)->next;
  *link = module;
}

// Steps from the header to the module record: rules, address type, name,
// program or library module.
module_record* make_module(input_file_record& file, const ModuleHeader& header,
                           std::uint64_t start_offset, const module_record* base_map) {
  // The name names the module in every message from here on.
  diag_text_arg(4, header.name);
  set_version_rules(header.bytes[0], header.name.c_str());
  check_address_type(header.bytes[1]);
  find_or_insert_module_name(header.name, &file, ignore_module_names_flag != 0);

  // Later tests override earlier ones: the load mode outranks the start tag, and kind bit 0x02
  // outranks both. A conditionally loaded file with a base map therefore still gives program
  // modules.
  bool program = header.start_tag == vorda::t_beg_pgm;
  if (file.load_mode == kLoadForced) program = true;
  if (file.load_mode == kLoadConditional) program = false;
  if ((file.kind_flags & 0x02) != 0) program = true;
  module_record* module = create_module_record(
      program ? 1 : 0, &file, program ? 1 : 0, header.bytes[0], header.bytes[1], header.bytes[2],
      header.bytes[3], header.bytes[4], header.bytes[5]);
  module->start_offset = static_cast<std::uint32_t>(start_offset);
  if (base_map != nullptr) {
    // Only the head of the list is copied, so the module and its base map share the pair records.
    if (const module_extra_data* extra = module_extra_if_any(*base_map)) {
      module_extra(*module).key_values = extra->key_values;
    }
    module->type_data = base_map->type_data;
  }
  if (header.bytes[0] == 10) module->expression_buffer.reserve(100);
  append_to_file(file, module);
  return module;
}

void after_module(ModuleReading& r) {
  finish_module(r);
  // Tested after the module is complete, so a selection made while reading it still counts.
  if (selected_cpu_row() == kNoCpuSelected) report_error(57);
}

// The base map that precedes a module of a base-map file: its own header,
// a t_version without pairs, key/value pairs and records up to an end
// record with a checksum of its own.
module_record* read_base_map(ModuleReading& r, input_file_record& file, stream_M02& stream) {
  // Set before the module itself is made, because make_module reads this bit. It is not cleared
  // here, so it also covers later modules of the file.
  file.kind_flags |= 0x02;
  auto* map = new_run_record<module_record>();
  init_module_record(*map);
  map->input_file = &file;
  std::uint8_t header[7];
  // Only header[0], the version, is used; the other six bytes are read to get past them.
  for (std::uint8_t& byte : header) byte = read_n1(r);
  const std::string name(read_s1(r));
  set_version_rules(header[0], name.c_str());
  if (read_n1(r) != vorda::t_version) internal_error_diag("basemap: tag != t_version_D01");
  read_n1(r);
  read_n1(r);
  read_n1(r);
  if (read_n1(r) != 0) internal_error_diag("basemap: no_of_tags != 0");
  begin_module_reading(r, map, stream, true);
  for (;;) {
    next_record_tag(r);
    // The tag that ends this loop has already been read and is still in r.read.tag when
    // load_record takes over.
    if (r.read.tag != vorda::t_key_value) break;
    read_n4(r);
    auto* pair = new_run_record<key_value_pair>();
    pair->key = intern_string(read_s4(r));
    pair->value = intern_string(read_s4(r));
    module_extra_data& extra = module_extra(*map);
    // Each pair goes in at the head, so pairs read as A, B, C are chained C, B, A.
    pair->next = extra.key_values;
    extra.key_values = pair;
  }
  while (!r.read.end_reached) load_record(r);
  finish_module(r);
  stream_checksum_flush(stream);
  return map;
}

// A raw binary image: its bytes are the contents of the first part of the
// module the driver prepared for it.
void load_raw_binary(input_file_record& file, stream_M02& stream) {
  // Running out of data is the normal way out of the loop below, so it must not be treated as an
  // error.
  stream.end_is_error = false;
  std::uint64_t count = 0;
  while (true) {
    stream_read_byte(stream);
    // The end shows only after a read has failed, so the test precedes the count: a file of 3
    // bytes takes four reads and gives 3.
    if (stream.end_of_file) break;
    ++count;
  }
  module_record* module = file.first_module;
  if (module == nullptr || module->first_part == nullptr) return;
  module->first_part->size = CheckedInt64::FromUnsigned64(count);
  if (count != 0) module->first_part->flags_a |= kPartHasContents;
}

}  // namespace

void load_file(input_file_record& file) {
  stream_M02& stream = open_input_stream(file.path);
  if ((file.kind_flags & 0x01) != 0) {
    load_raw_binary(file, stream);
  } else {
    load_modules(file, stream);
  }
  close_input_file();
}

void load_modules(input_file_record& file, stream_M02& stream) {
  LoaderState& state = loader_state();
  state.current_file = &file;
  diag_text_arg(3, file.path);
  diag_text_arg(4, kNoModuleName);
  ModuleReading r;
  r.stream = &stream;
  bool module_open = false;  // read, its end work not yet done
  for (;;) {
    stream_checksum_flush(stream);
    const std::uint64_t start = stream_offset(stream);
    const std::uint8_t first = stream_read_byte(stream);
    if (stream.end_of_file) {
      // End of data at offset 0 means an empty file, which is only a warning. At any later offset
      // the end-of-file tag is missing.
      if (start == 0) {
        report_warning(57);
        return;
      }
      unexpected_end_of_file();
    }
    // Must be tested before the end work below. For a start tag, t_error and the end-of-file tag,
    // the body is read twice with the same r, and after_module runs once, at the end.
    if (first == vorda::t_error) {
      // The records up to the next end record continue the module read last.
      if (!module_open) {
        report_error(111);
        fatal_exit();
      }
      load_module_body(r);
      continue;
    }
    // Stands before the end-of-file test, so the last module gets its end work too.
    if (module_open) {
      after_module(r);
      module_open = false;
    }
    if (first == vorda::t_vorda_eof) break;
    const module_record* base_map = nullptr;
    ModuleHeader header;
    header.start_tag = first;
    if (first == vorda::t_beg_basemap) {
      // The map has a reading state of its own, which keeps its records out of r.
      ModuleReading map_reading;
      map_reading.stream = &stream;
      base_map = read_base_map(map_reading, file, stream);
      // The tag after the map replaces t_beg_basemap in the header. The start offset was taken
      // before the map, so the module's range includes it.
      header.start_tag = stream_read_byte(stream);
      if (header.start_tag != vorda::t_beg_pgm && header.start_tag != vorda::t_beg_lib) {
        internal_error_diag("Basemap: unexpected tag encountered");
      }
    } else if (first != vorda::t_beg_pgm && first != vorda::t_beg_lib) {
      report_error(111);
      fatal_exit();
    }
    read_header(r, header);
    module_record* module = make_module(file, header, start, base_map);
    begin_module_reading(r, module, stream, false);
    r.force_independent = (file.option_flags & 0x04) != 0;
    load_module_body(r);
    module_open = true;
  }
}

input_file_record* input_file_list() {
  LoaderState& state = loader_state();
  // The head doubles as the sign that the list is built, so a list without any files is gone
  // through again on each call.
  if (state.first_input_file != nullptr) return state.first_input_file;
  input_file_record** link = &state.first_input_file;
  for (const InputFileRequest& request : registered_input_files()) {
    input_file_record* record = request.record;
    if (record == nullptr) {
      record = create_input_file_record(request.name.data(), request.load_mode,
                                        request.properties);
    }
    const bool resolved = request.resolved_name != nullptr && request.resolved_name[0] != '\0';
    // Without a resolved name, the path falls back to the name as it was requested.
    record->path = resolved ? request.resolved_name : pool_copy(request.name);
    // A record that came with the request may hold an old link; clearing it makes the list end
    // here until the next record is added.
    record->next = nullptr;
    *link = record;
    link = &record->next;
  }
  return state.first_input_file;
}

void load_all_files() {
  init_record_index();
  install_record_macro_service();
  take_loader_settings_from_options();
  // Needs a named variable: the object lasts until the function returns and so spans the whole
  // loop, while a temporary would end at once.
  InputFaultScope reading_input;
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    // Nameless records hold the linker's own modules and have no file to open.
    if (file->name == nullptr || file->name[0] == '\0') continue;
    load_file(*file);
  }
}

}  // namespace linker
