// A module of the file: its header, its records phase by phase, code and
// origins, and its end with the module's CRC.
#include <cstdio>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/symbol_defs.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/vorda_tags.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

// The records of a module come in phases; a record may come only while the
// module has not passed the phase it belongs to.
struct PhaseRule {
  uint8_t tag;
  uint8_t allowed_up_to;
  uint8_t sets;
  const char* too_late;
};

constexpr PhaseRule phase_rules[] = {
    {vorda::t_debug, 1, 1, "Illegal t_debug tag within mod"},
    {vorda::t_aux, 1, 1, "Illegal t_aux tag within mod"},
    {vorda::t_aux_1, 1, 1, "Illegal t_aux tag within mod"},
    {vorda::t_file_ref, 1, 1, "Illegal t_file tag within mod"},
    {vorda::t_file, 1, 2, "Illegal t_file tag within mod"},
    {vorda::t_macro, 3, 3, "Illegal t_macro tag within mod"},
    {vorda::t_grp_ref, 4, 4, "Illegal t_grp_ref_D01 tag within mod"},
    {vorda::t_symbol_def, 5, 5, "Illegal t_asymbol_def tag within mod"},
    {vorda::t_symbol_def1, 5, 5, "Illegal t_asymbol_def tag within mod"},
    {vorda::t_symbol_def2, 5, 5, "Illegal t_asymbol_def tag within mod"},
};
constexpr uint8_t kCodePhase = 6;

const PhaseRule* phase_rule(uint8_t tag) {
  for (const PhaseRule& rule : phase_rules)
    if (rule.tag == tag) return &rule;
  return nullptr;
}

const char* current_module_name() {
  const module_rec_M01* module = vorda_load().module;
  return module ? name_by_index_M01(module->name_index) : "";
}

[[noreturn]] void stop_naming_module(const char* with_module, const char* without) {
  const module_rec_M01* module = vorda_load().module;
  if (!module || !*current_module_name()) load_error_M01(without, 0);
  char text[320];
  std::snprintf(text, sizeof text, with_module, current_module_name());
  load_error_M01(text, 0);
}

[[noreturn]] void fatal_naming_module(int number) {
  fatal_error_with_text_M00(number, current_module_name());
  silent_abort_M00();
}

uint8_t segment_class(uint8_t type, uint32_t address) {
  const bool fatal_before = error_flag_M00();
  const int memory_class = segtype_class_P10(type, static_cast<int>(address));
  stop_if_fatal_M01(fatal_before);
  return static_cast<uint8_t>(memory_class);
}

void read_debug_M01() {
  VordaLoadState& s = vorda_load();
  const uint8_t b = read_u8_M01();
  s.module->debug_level = b;
  if (!engine_record().monitor_modules_allowed && (b & 3) == 2) fatal_naming_module(8);
  if ((b & 3) == 1) {
    uint8_t modification = (b >> 2) & 3;
    if (modification == 0) modification = 1;
    if (s.code_modification == 0) {
      s.code_modification = modification;
    } else if (s.code_modification != modification) {
      fatal_error_with_text_M00(9, "Inconsistent");
      silent_abort_M00();
    }
  }
  if (module_has_source_info_M01(s.module)) s.module->aux_word |= 4;
}

void read_aux_M01(uint8_t tag) {
  first_load_if_needed_M01();
  VordaLoadState& s = vorda_load();
  module_rec_M01* module = s.module;
  if (tag == vorda::t_aux) {
    module->aux_word = read_u16_M01();
    if (!is_c_module_M01(module) || (module->aux_word & 0x10)) return;
    const uint8_t model = module->processor_options & 0x0F;
    if (!s.memory_model_seen) {
      s.memory_model_seen = true;
      s.memory_model = model;
    } else if (s.memory_model != model) {
      stop_naming_module("Inconsistent C memory models detected at module: %s",
                         "Inconsistent C memory models detected at module: ");
    }
    return;
  }
  uint16_t options = read_u16_M01();
  if (module_kind_below_16_M01(module))
    options &= 0x7FFF;
  else
    options |= 0x8000;
  const bool fatal_before = error_flag_M00();
  kernel_engine().check_module_options_P10(options, current_module_name());
  stop_if_fatal_M01(fatal_before);
  skip_bytes_M01(read_u8_M01());
}

uint8_t memory_kind_of_code(uint8_t code) {
  if (code >= kTypeCptr4 && code <= kTypeCptr7) return static_cast<uint8_t>(code - kTypeCptr4 + 12);
  if (code >= kTypeDptr0 && code <= kTypeCptr3) return static_cast<uint8_t>(code - kTypeDptr0);
  return 0;
}

void read_def_ptr_types_M01() {
  uint8_t bytes[5];
  for (uint8_t& b : bytes) b = read_u8_M01();
  const uint8_t fifth = bytes[4];
  vorda_load().default_code_pointer_kind =
      vorda_version_M01() < 7 ? memory_kind_of_code(fifth) : fifth;
}

void note_bank(uint32_t address) {
  LoadState& ks = load_state_M01();
  const auto bank = static_cast<uint16_t>(address >> 16);
  if (bank == 0) return;
  if (bank < ks.lowest_bank) {
    ks.second_bank = ks.lowest_bank;
    ks.lowest_bank = bank;
  } else if (bank > ks.lowest_bank && bank < ks.second_bank) {
    ks.second_bank = bank;
  }
}

void read_src_stat(bool module_level) {
  const uint16_t line = read_u16_M01();
  const uint16_t column = read_u16_M01();
  const uint16_t end_line = read_u16_M01();
  const uint16_t end_column = read_u16_M01();
  record_statement_M01(line, column, end_line, end_column, read_u8_M01(), module_level);
}

void read_end_abs_M01() {
  LoadState& ks = load_state_M01();
  if (ks.start_taken)
    stop_naming_module("Duplicate program start address in module: %s",
                       "Duplicate program start address");
  skip_bytes_M01(2);
  ks.program_start = read_u32_M01();
  ks.start_taken = true;
  end_module_M01();
}

}  // namespace

void first_load_if_needed_M01() {
  if (!in_kernel_state(kStateFirstLoad)) first_load_init_M01();
}

void begin_module_M01() {
  LoadState& ks = load_state_M01();
  VordaLoadState& s = vorda_load();
  if (!s.module || ks.new_module) {
    s.module = append_module_M01();
    ks.new_module = false;
  }
  module_rec_M01* module = s.module;
  skip_bytes_M01(1);
  module->address_byte = read_u8_M01();
  module->processor_options = read_u8_M01();
  skip_bytes_M01(3);
  const std::string name = read_counted_string_M01();
  module->name_index = enter_name_M01(name.c_str());
  module->name_node = last_name_node_M01();
  symbol_rec_M01* symbol = new_symbol_M01(module->name_node, kKindModule, 0, 0);
  symbol->owner_kind = kOwnerModule;
  symbol->owner = module;
  link_symbol_M01(symbol);
  module->functions = module->functions_tail = nullptr;
  module->source_files = nullptr;
  module->debug_level = 255;
  module->aux_word = 1;
  ks.memory_class = 0;
  ks.load_address = 0;
  ks.buffer_start = 0;
  s.function = nullptr;
  s.body = nullptr;
  s.function_entry = nullptr;
  s.block = nullptr;
  s.chain_tail = s.chain_before_tail = nullptr;
  s.list_tail = nullptr;
  s.pending_start = 0;
  s.pending_slot_range = nullptr;
}

void load_VORDA_mod() {
  uint8_t phase = 0;
  for (;;) {
    const uint8_t tag = read_tag_M01();
    if (const PhaseRule* rule = phase_rule(tag)) {
      if (phase > rule->allowed_up_to) load_error_M01(rule->too_late, phase);
      phase = rule->sets;
    }
    switch (tag) {
      case vorda::t_debug: read_debug_M01(); break;
      case vorda::t_aux:
      case vorda::t_aux_1: read_aux_M01(tag); break;
      case vorda::t_file_ref: act_src_file(true); break;
      case vorda::t_file: act_src_file(false); break;
      case vorda::t_macro: read_macro_M01(false); break;
      case vorda::t_grp_ref: {
        if (group_rec_M01* group = find_group_M01(read_u16_M01()))
          add_group_module_M01(group, vorda_load().module);
        break;
      }
      case vorda::t_symbol_def:
      case vorda::t_symbol_def1:
      case vorda::t_symbol_def2: read_symbol_def_M01(tag, SymbolContext::module); break;
      case vorda::t_abs_var:
        phase = kCodePhase;
        read_abs_var_M01();
        break;
      case vorda::t_src_stat:
        phase = kCodePhase;
        read_src_stat(true);
        break;
      case vorda::t_func_begin:
      case vorda::t_func_begin1:
      case vorda::t_block_begin3:
        phase = kCodePhase;
        load_VORDA_func(tag);
        break;
      case vorda::t_org:
        phase = kCodePhase;
        read_org_M01(false);
        break;
      case vorda::t_new_file:
        phase = kCodePhase;
        select_file_node_M01(read_u16_M01());
        break;
      case vorda::t_def_ptr_types: read_def_ptr_types_M01(); break;
      case vorda::t_end: end_module_M01(); return;
      case vorda::t_end_abs: read_end_abs_M01(); return;
      default: skip_record_M01(tag, "load_VORDA_mod");
    }
  }
}

void read_org_M01(bool in_function_record) {
  const uint8_t type = read_u8_M01();
  const uint32_t address = read_u32_M01();
  first_load_if_needed_M01();
  flush_load_buffer_M01();
  VordaLoadState& s = vorda_load();
  if (vorda_version_M01() < 6) close_seg_range_M01();
  // At module level a t_org ends the code of the implicit function opened
  // by assembler statements.
  if (!in_function_record) close_function_M01();
  LoadState& ks = load_state_M01();
  ks.load_address = address;
  ks.buffer_start = address;
  ks.memory_class = segment_class(type, address);
  note_bank(address);
  if (vorda_version_M01() < 6) {
    s.pending_range = seg_range_M01{address, 0, ks.memory_class, s.module};
    s.pending_open = true;
    s.pending_start = address;
    return;
  }
  auto* range = const_cast<seg_range_M01*>(find_segment_range_M01(address, ks.memory_class));
  if (range) range->module = s.module;
  s.pending_slot_range = range;
  s.pending_start = range ? range->start : address;
}

void read_abs_var_M01() {
  first_load_if_needed_M01();
  const uint8_t count = read_u8_M01();
  require_bytes_M01(count);
  for (int i = 0; i < count; ++i) put_byte_advance_M01(read_u8_M01());
}

void read_src_stat_M01(bool module_level) { read_src_stat(module_level); }

void end_module_M01() {
  VordaLoadState& s = vorda_load();
  module_rec_M01* module = s.module;
  if (module && is_c_module_M01(module) && !module->source_files) fatal_naming_module(35);
  if (module_has_source_info_M01(module)) {
    close_function_M01();
    drop_functions_without_statements_M01(module);
  }
  flush_load_buffer_M01();
  const uint32_t computed = load_crc_M02() & 0xFFFF;
  const uint16_t stored = read_u16_M01();
  if (computed != stored) {
    if (module) {
      char text[320];
      std::snprintf(text, sizeof text, "Crc error in module: %s", current_module_name());
      load_error_M01(text, computed);
    }
    load_error_M01("Crc error", computed);
  }
  load_crc_M02() = 0;
  if (vorda_version_M01() >= 6) {
    if (load_address_M01() != s.pending_start) load_state_M01().new_module = true;
    if (module_has_source_info_M01(module)) close_function_M01();
  } else {
    close_seg_range_M01();
  }
  s.source_file = nullptr;
  s.file_node = nullptr;
}

}  // namespace rimz80
