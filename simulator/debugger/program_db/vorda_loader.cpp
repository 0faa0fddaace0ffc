// Loading a Vorda debug-output file after its first byte: the header, the
// optional leading records, the global part, the modules, and the
// completion of the database.
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/program_db/vorda_tags.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

void read_header(int first_byte) {
  VordaLoadState& s = vorda_load();
  if (first_byte == vorda::t_beg_file1) {
    s.second = read_u8_M01();
    s.minute = read_u8_M01();
    s.hour = read_u8_M01();
  }
  s.day = read_u8_M01();
  s.month = read_u8_M01();
  s.year = static_cast<uint16_t>(read_u8_M01() + 1900);
}

uint8_t read_leading_records() {
  uint8_t tag = read_tag_M01();
  if (tag == vorda::t_version) {
    read_version_M01();
    tag = read_tag_M01();
  }
  if (tag == vorda::t_seg_info) {
    read_seg_info_M01();
    tag = read_tag_M01();
  }
  while (tag == vorda::t_key_value) {
    read_key_value_M01();
    tag = read_tag_M01();
  }
  return tag;
}

void require_global_part(bool global, const char* text, uint8_t tag) {
  if (!global) load_error_M01(text, tag);
}

void load_VORDA_modules() {
  uint8_t tag = read_leading_records();
  bool global = true;
  for (;; tag = read_tag_M01()) {
    switch (tag) {
      case vorda::t_type:
        require_global_part(global, "Illegal t_type tag", tag);
        read_type_M01();
        break;
      case vorda::t_scoped_name:
        require_global_part(global, "Illegal t_type tag", tag);
        read_scoped_name_M01();
        break;
      case vorda::t_size_type:
        require_global_part(global, "Illegal t_size_type tag", tag);
        read_size_type_M01();
        break;
      case vorda::t_mem_info:
        require_global_part(global, "Illegal t_mem_info tag", tag);
        read_mem_info_M01();
        break;
      case vorda::t_grp:
        require_global_part(global, "Illegal t_grp tag", tag);
        unread_tag_M01(read_group_M01());
        break;
      case vorda::t_end:
        require_global_part(global, "Illegal t_end tag", tag);
        end_module_M01();
        act_vorda_eof();
        global = false;
        break;
      case vorda::t_beg_pgm:
      case vorda::t_beg_lib:
        if (global)
          load_error_M01(tag == vorda::t_beg_pgm ? "Illegal t_beg_pgm tag" : "Illegal t_beg_lib tag",
                         tag);
        begin_module_M01();
        load_VORDA_mod();
        break;
      case vorda::t_vorda_eof:
        require_global_part(!global, "Illegal t_vorda_eof tag", tag);
        return;
      default: skip_record_M01(tag, "load_VORDA_modules");
    }
  }
}

}  // namespace

void load_vorda_records_M01(int first_byte) {
  read_header(first_byte);
  load_VORDA_modules();
  first_load_if_needed_M01();
  statement_line_spans_M01();
  if (vorda_version_M01() < 7) GetMemoryInfoFields();
  publish_members_M01();
}

}  // namespace rimz80
