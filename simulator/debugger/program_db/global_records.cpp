// The records before the modules: t_version, t_seg_info and t_key_value,
// and the global part's t_size_type, t_mem_info, t_scoped_name, t_grp and
// t_macro.
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/symbol_defs.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/vorda_tags.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

uint8_t segment_class(uint8_t segment_type) {
  const bool fatal_before = error_flag_M00();
  const int memory_class = segtype_class_P10(segment_type, 0);
  stop_if_fatal_M01(fatal_before);
  return static_cast<uint8_t>(memory_class);
}

void insert_joined(uint8_t slot, uint32_t start, uint32_t end) {
  insert_seg_range_M01(slot, seg_range_M01{start, end, 0, nullptr});
}

// A scoped name's parent or target, moved past the names the table held
// before the first t_scoped_name.
uint32_t based(uint32_t index) {
  const uint32_t base = vorda_load().scoped_name_base;
  return index == kNoName ? index : index + base;
}

}  // namespace

void read_version_M01() {
  set_vorda_version_M01(read_u8_M01());
  read_u8_M01();
  read_u8_M01();
  const uint8_t pairs = read_u8_M01();
  VordaLoadState& s = vorda_load();
  for (int i = 0; i < pairs; ++i) {
    const uint8_t tag = read_u8_M01();
    s.tag_length[tag] = read_u8_M01();
  }
}

void read_seg_info_M01() {
  skip_bytes_M01(4);
  const uint16_t segments = read_u16_M01();
  require_bytes_M01(segments);
  for (uint16_t i = 0; i < segments; ++i) {
    const uint8_t type = read_u8_M01();
    const uint8_t slot_number = segment_class(type);
    seg_slot_M01& slot = segment_slot_for_M01(slot_number);
    slot.segment_type = type;
    slot.memory_class = slot_number;
    slot.value = read_u32_M01();
    slot.name = read_counted_text_M01();
    const uint16_t ranges = read_u16_M01();
    require_bytes_M01(ranges);
    // The record holds one pair even for a count of 0; it names no range.
    const uint32_t pairs = ranges ? ranges : 1;
    bool open = false;
    uint32_t start = 0, end = 0;
    for (uint32_t r = 0; r < pairs; ++r) {
      const uint32_t pair_start = read_u32_M01();
      const uint32_t size = read_u32_M01();
      if (ranges == 0 || size == 0) continue;
      if (open && pair_start == end + 1) {
        end = pair_start + size - 1;
        continue;
      }
      if (open) insert_joined(slot_number, start, end);
      open = true;
      start = pair_start;
      end = pair_start + size - 1;
    }
    if (open) insert_joined(slot_number, start, end);
  }
}

void read_key_value_M01() {
  skip_bytes_M01(4);
  skip_bytes_M01(read_u32_M01());
  skip_bytes_M01(read_u32_M01());
}

void read_size_type_M01() {
  const uint8_t code = read_u8_M01();
  const uint8_t size = read_u8_M01();
  // The size of an address is the size of a pointer.
  set_size_entry_M01(code == 14 ? 15 : code, size);
}

void read_mem_info_M01() {
  skip_bytes_M01(2);
  const uint8_t space = read_u8_M01();
  mem_info_M01* info = new_mem_info_M01(space);
  info->size = read_u8_M01();
  info->digits = read_u8_M01();
  info->value = read_u32_M01();
  info->name = read_counted_text_M01();
}

void read_scoped_name_M01() {
  VordaLoadState& s = vorda_load();
  if (s.scoped_name_base == kNoName) s.scoped_name_base = name_table_size_M01();
  skip_bytes_M01(4);
  const uint8_t sub_tag = read_u8_M01();
  switch (sub_tag) {
    case 1: {
      const char* text = read_text_M01(read_u32_M01());
      const uint32_t parent = based(read_u32_M01());
      bool made = false;
      name_node_M01* node = intern_name_M01(text, made);
      const uint32_t index = append_name_entry_M01({kNameText, node->text, parent, node, 0});
      if (made) node->name_index = index;
      return;
    }
    case 2: {
      const uint32_t target = based(read_u32_M01());
      const uint16_t number = read_u16_M01();
      append_name_entry_M01({kNameAlias, nullptr, target, nullptr, number});
      return;
    }
    case 3: {
      const uint32_t parent = based(read_u32_M01());
      const uint32_t number = read_u32_M01();
      append_name_entry_M01({kNameScope, nullptr, parent, nullptr, number});
      return;
    }
    default: load_error_M01("Illegal sub tag", sub_tag);
  }
}

uint8_t read_group_M01() {
  VordaLoadState& s = vorda_load();
  skip_bytes_M01(4);
  s.group = new_group_M01(read_u16_M01());
  for (;;) {
    const uint8_t tag = read_tag_M01();
    if (tag == vorda::t_symbol_def || tag == vorda::t_symbol_def1 || tag == vorda::t_symbol_def2) {
      read_symbol_def_M01(tag, SymbolContext::module);
    } else if (tag == vorda::t_macro) {
      read_macro_M01(true);
    } else {
      s.group = nullptr;
      return tag;
    }
  }
}

void read_macro_M01(bool in_group) {
  VordaLoadState& s = vorda_load();
  const std::string name = read_counted_string_M01();
  enter_name_M01(name.c_str());
  symbol_rec_M01* macro = new_symbol_M01(last_name_node_M01(), kKindMacro, 0, in_group ? 1 : 0);
  macro->macro_text = read_text16_M01();
  macro->owner_kind = in_group ? kOwnerGroup : kOwnerModule;
  macro->owner = in_group ? static_cast<void*>(s.group) : static_cast<void*>(s.module);
  link_symbol_M01(macro);
}

}  // namespace rimz80
