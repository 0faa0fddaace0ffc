// The records that frame a module: its start and end, the revision and
// tool records of its header, and the end-of-file mark that may not stand
// inside it.
#include <cstdio>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/module_processor.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "linker/input/string_table.h"
#include "linker/input/type_module_end.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

struct Revision {
  int major, minor, patch;
};

// The newest revision accepted per major number; 9.0 was temporary.
constexpr Revision kAcceptedRevisions[] = {
    {6, 0, 0}, {7, 0, 0}, {8, 0, 2}, {9, 1, 2}, {10, 0, 3},
};

// Null for a major number without a row, which handle_version rejects just like a revision that is
// too new.
const Revision* accepted_revision(int major) {
  for (const Revision& revision : kAcceptedRevisions) {
    if (revision.major == major) return &revision;
  }
  return nullptr;
}

// The first differing number decides, and equal revisions are not newer: 8.0.3 is newer than
// 8.0.2, but 7.9.9 is not.
bool newer(const Revision& a, const Revision& b) {
  if (a.major != b.major) return a.major > b.major;
  if (a.minor != b.minor) return a.minor > b.minor;
  return a.patch > b.patch;
}

const char* module_name(const ModuleReading& r) {
  return r.module->name_node != nullptr ? r.module->name_node->name : "";
}

const char* file_path() {
  const input_file_record* file = loader_state().current_file;
  return file != nullptr && file->path != nullptr ? file->path : "";
}

// Call it after a record's fields are read; each call overwrites the last, so the position ends up
// behind the latest header record that marked it.
void mark_header_position(ModuleReading& r) {
  r.module->header_position = static_cast<std::uint32_t>(stream_offset(*r.stream));
}

// Lifts level 1 only, so a higher level set by handle_version is kept.
void raise_revision_level_to_2(module_record& module) {
  if (module.revision_level == 1) module.revision_level = 2;
}

}  // namespace

void handle_begin_module(ModuleReading&, std::uint8_t) {
  report_error(9);
  fatal_exit();
}

void handle_end_of_file(ModuleReading&, std::uint8_t) {
  close_input_file();
  report_error(7);
  fatal_exit();
}

void handle_error_tag(ModuleReading&, std::uint8_t) { report_warning(1); }

void handle_version(ModuleReading& r, std::uint8_t) {
  Revision revision;
  revision.major = read_n1(r);
  revision.minor = read_n1(r);
  revision.patch = read_n1(r);
  const std::uint8_t pairs = read_n1(r);
  // The pairs are passed over unread, two bytes each: a count of 3 skips 6 bytes.
  skip_bytes(r, std::size_t{pairs} * 2);
  // Needs its own test, because 9.0.x is older than the accepted 9.1.2 and would pass the
  // comparison below.
  if (revision.major == 9 && revision.minor == 0) {
    diag_text_arg(4, module_name(r));
    diag_text_arg(3, file_path());
    report_error(132);
  }
  const Revision* accepted = accepted_revision(revision.major);
  if (accepted == nullptr || newer(revision, *accepted)) {
    char text[40];
    std::snprintf(text, sizeof text, "%d.%d.%d", revision.major, revision.minor, revision.patch);
    diag_text_arg(3, text);
    if (accepted != nullptr) {
      std::snprintf(text, sizeof text, "%d.%d.%d", accepted->major, accepted->minor,
                    accepted->patch);
      diag_text_arg(4, text);
    } else {
      diag_text_arg(4, "10");
    }
    if (revision.major != 10) {
      std::snprintf(text, sizeof text, " %d", revision.major);
      diag_text_arg(5, text);
    } else {
      diag_text_arg(5, "");
    }
    diag_text_arg(10, module_name(r));
    diag_text_arg(12, file_path());
    report_error(59);
  }
  // Majors 6 to 10 become levels 3 to 7; any other major leaves the level as it was.
  if (revision.major >= 6 && revision.major <= 10) r.module->revision_level = revision.major - 3;
  mark_header_position(r);
}

void handle_aux(ModuleReading& r, std::uint8_t) {
  r.module->aux_word = read_n2(r);
  // The rule lives in the loader state, not in the module, so clearing it reaches beyond this
  // module.
  if (r.module->aux_word & 0x0040) loader_state().rules.segment_flag_bits = false;
  mark_header_position(r);
}

void handle_aux1(ModuleReading& r, std::uint8_t) {
  module_record& module = *r.module;
  raise_revision_level_to_2(module);
  module.target_word = read_n2(r);
  // The processor number is the low seven bits of the high byte: 0x8A51 gives 0x0A.
  check_module_processor((module.target_word >> 8) & 0x7F);
  module.tool_text = intern_string(read_s1(r));
  // Takes in the key/value records that follow directly by reading their tags itself. The position
  // is marked before each tag is read, so it stays in front of the first record that is not a
  // pair.
  for (;;) {
    mark_header_position(r);
    next_record_tag(r);
    if (r.read.tag != vorda::t_key_value) break;
    read_n4(r);
    auto* pair = new_run_record<key_value_pair>();
    pair->key = intern_string(read_s4(r));
    pair->value = intern_string(read_s4(r));
    module_extra_data& extra = module_extra(module);
    // Pairs go in at the front, so the list runs in reverse file order.
    pair->next = extra.key_values;
    extra.key_values = pair;
  }
  // The tag that ended the loop is already read; this hands it to the record loop, which would
  // otherwise lose it.
  r.tag_pending = true;
}

void handle_debug(ModuleReading& r, std::uint8_t) {
  module_record& module = *r.module;
  const std::uint8_t flags = read_n1(r);
  // Kinds below 16 get -1; for the others the low two flag bits select 1, 2, 4 or 8, so flags 0x12
  // gives 4 and also sets debug_option.
  module.debug_types = module.kind < 16 ? -1 : static_cast<std::int32_t>(1u << (flags & 3));
  module.has_debug_record = true;
  module.debug_option = (flags & 0x10) != 0;
  mark_header_position(r);
}

void handle_def_ptr_types(ModuleReading& r, std::uint8_t) {
  module_record& module = *r.module;
  raise_revision_level_to_2(module);
  read_default_pointer_types(r);
  module_extra(module).pointer_defaults_set = true;
}

// Reads the entry fields that the tag calls for, checks the module checksum, and only then records
// the entry point.
void handle_end_record(ModuleReading& r, std::uint8_t tag) {
  program_entry entry;
  bool has_entry = true;
  switch (tag) {
    case vorda::t_end_abs:
      read_n2(r);
      entry.address = AreaAddress(CheckedInt64::FromUnsigned32(read_n4(r)), VoArea());
      break;
    case vorda::t_end_rel:
      entry.relative = 1;
      entry.part_number = read_n1(r);
      entry.address = AreaAddress(
          CheckedInt64::FromSigned32(static_cast<std::int32_t>(read_n4(r))), VoArea());
      break;
    case vorda::t_end_rel1:
      entry.relative = 1;
      entry.part_number = read_idx(r);
      entry.address = AreaAddress(CheckedInt64::FromUnsigned32(read_n4(r)), VoArea());
      break;
    default:
      has_entry = false;
      break;
  }
  // Must be taken before the stored value is read, as the checksum covers the module only up to
  // that field.
  const std::uint16_t computed = stream_update_checksum(*r.stream);
  const std::uint16_t stored = read_n2(r);
  // Tested before the comparison so that a file cut short is reported as such and not as a
  // checksum mismatch.
  if (r.stream->end_of_file) unexpected_end_of_file();
  if (computed != stored) {
    diag_number_arg(6, computed);
    diag_number_arg(7, stored);
    report_error(3);
  }
  r.read.end_reached = true;
  if (!has_entry) return;
  module_record& module = *r.module;
  if (module.entry_point != nullptr) corrupt_input_file("multiple program entries");
  // The module and the program's entry list both keep this pointer after the handler returns, so
  // the local entry cannot be used for them.
  auto* record = new_run_record<program_entry>(entry);
  record->module = &module;
  module.entry_point = record;
  append_program_entry(record);
}

}  // namespace linker
