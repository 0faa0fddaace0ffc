// Function entry: the checks of the declaration against the memory model,
// the current function record, the prologue of each frame kind and the
// register parameters; the return statement and the debugger NOP marks.
#include "compiler/codegen/function_entry.h"

#include <cstdio>
#include <cstdlib>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr int kEntParmDirect = 95, kEntParm = 94, kEntAutoDirect = 97, kEntAuto = 96, kMonitor = 138;
constexpr int32_t kLargestFrame = 0xF800;

[[noreturn]] void user_fatal(const char* text) {
  front_end().report_error_text(154, text);
  front_end().fatal_abort();
  std::abort();  // the fatal abort does not come back
}

void emit(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }
void emit(int16_t opcode) { emit_instr_P50(opcode, nullptr, nullptr); }

bool has_letter(uint32_t letter) { return (encoder_state().z80_ext_flags & letter) != 0; }

// PUSH IX; LD IX,0; ADD IX,SP.
void set_up_ix_frame() {
  codegen_state().fp_reg = R_IX;
  emit(op::PUSH, kOpIX);
  emit(op::LD, kOpIX, const_op_P50(0, 16));
  emit(op::ADD, kOpIX, kOpSP);
}

void interrupt_prologue_P03() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (f.int_modifiers & IM_ALTERNATE_SET) {
    if (has_letter(EXT_ALTERNATE)) {
      front_end().report_error_text(154, "Cannot have both '-ua' and ALTERNATE_SET interrupts");
    } else {
      emit(op::EX, kOpAF, static_reg(R_AF_ALT));
      emit(op::EXX);
    }
  }
  if (f.frame_size != 0 && codegen_state().generation_variant == 0) set_up_ix_frame();
  f.frame_point = get_current_node_P50();
  (void)s;
}

void inline_speed_prologue() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  s.save_point = get_current_node_P50();
  if (f.fn_kind == 0) return;
  if (codegen_state().generation_variant == 0) set_up_ix_frame();
  if (f.has_params && !has_ellipsis_P03(*f.info)) {
    const FunctionVariable* first = get_reg_parm_P03(1);
    const FunctionVariable* second = get_reg_parm_P03(2);
    if (first) {
      const int bits = parst_size_bits(first->parst);
      const bool second_fits = second && parst_size_bits(second->parst) <= 16;
      if (bits == 8 || bits == 16) {
        if (second_fits) {
          s.parm_push[1] = emit_instr_P50(op::PUSH, &kOpBC, nullptr);
          s.pushed_parm[1] = second->am;
          f.no_save_regs |= bit(R_BC);
        }
      } else if (bits == 24 || bits == 32) {
        emit(op::PUSH, kOpBC);
        f.no_save_regs |= bit(R_BC);
      } else {
        internal_error_P20("inline_speed_prologue - P03", "illegal parm_size", bits, 0);
      }
      s.parm_push[0] = emit_instr_P50(op::PUSH, &kOpDE, nullptr);
      s.pushed_parm[0] = first->am;
      f.no_save_regs |= bit(R_DE);
    }
  }
  if (f.fn_kind != 1) f.frame_point = get_current_node_P50();
}

void entry_routine_prologue() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  switch (f.fn_kind) {
    case 0: break;
    case 1:
      codegen_state().fp_reg = R_IX;
      call_library_P03(kEntParmDirect, kEntParm, -1, nullptr, 0);
      f.saved_by_entry = 1;
      break;
    case 2:
    case 3: {
      codegen_state().fp_reg = R_IX;
      if (f.frame_size > kLargestFrame) user_fatal("Too large stack frame");
      call_library_P03(kEntAutoDirect, kEntAuto, -1, nullptr, 0);
      const asm_rec size = const_op_P50(static_cast<int16_t>(-f.frame_size), 16);  // the 16-bit image of -F
      s.frame_size_word = emit_instr_P50(op::DEFINE, &size, nullptr);
      f.saved_by_entry = 1;
      f.prologue_kills |= bit(R_DE);
      break;
    }
    default: internal_error_P20("gen_CVM_enter_P03", "illegal fcn type", f.fn_kind, 0);
  }
  s.save_point = get_current_node_P50();
}

// The banked model: non-banked (and interrupt) functions and banked ones
// may not share a module.
void check_banked_model() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (front_end().words->memory_model != 1) return;
  const uint32_t kind = (f.info->flags & FI_INTERRUPT) ? 0x210 : f.info->attr & 0x2f0;
  constexpr const char* kSeparate = "non_banked/interrupt functions must be defined in a separate module";
  if (kind == 0x210 && !(f.info->flags & FI_REALLY_NON_BANKED)) {
    if (s.module_has_banked) {
      front_end().report_error_text(154, kSeparate);
    } else {
      if (front_end().set_code_segment_name) front_end().set_code_segment_name("RCODE");
      s.module_has_non_banked = true;
    }
  } else if (kind == 0x220) {
    if (s.module_has_non_banked) front_end().report_error_text(154, kSeparate);
    else s.module_has_banked = true;
  }
}

void fill_function_record(Cvm* cvm, const FunctionFacts& facts) {
  FrameState& s = frame_state();
  s.current ^= 1;
  CurrentFunction& f = s.records[s.current];
  f = CurrentFunction();
  f.facts = facts;
  f.info = &f.facts;
  f.enter_cvm = cvm;
  f.frame_size = facts.frame_size;
  f.has_params = facts.has_params;
  f.return_label = facts.return_label;
  f.returns_left = static_cast<uint16_t>(facts.return_count);
  f.vars = facts.vars;
  f.var_count = facts.var_count;
  f.single_variant = (facts.flags & FI_MONITOR) ? 1 : 0;
  f.int_kind = static_cast<int32_t>(facts.flags & 0x70);
  f.int_modifiers = static_cast<int16_t>((f.int_kind & FI_USING) ? facts.using_value : 0);
  f.ret_addr_size = is_banked_function_P03(facts) ? 4 : 2;
  codegen_state().single_variant = f.single_variant != 0;
  AllocState& a = codegen_state().alloc;
  a.used_regs = 0;
  a.regvar_mask = 0;
}

}  // namespace

FrameState& frame_state() { return codegen_state().frame; }
CurrentFunction& current_function() { return frame_state().records[frame_state().current]; }

bool is_C_task_P03() { return (current_function().info->flags & FI_C_TASK) != 0; }
bool is_interrupt_function_P03() { return current_function().int_kind != 0; }

void gen_prologue_P03() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (is_interrupt_function_P03()) {
    s.save_point = get_current_node_P50();
    interrupt_prologue_P03();
  } else if (inline_frame()) {
    inline_speed_prologue();
  } else {
    entry_routine_prologue();
  }
  if (f.single_variant && !is_interrupt_function_P03()) {
    emit(op::LD, kOpA, static_reg(R_I));
    emit(op::PUSH, kOpAF);
    emit(op::DI);
    s.save_point = get_current_node_P50();
  }
}

Voper* gen_CVM_enter_P03(Cvm* cvm, const Pref&) {
  const FunctionFacts facts = front_end().function_facts(cvm);
  if (facts.flags & FI_VERSION_3) user_fatal("Cannot create version 3 functions");
  if ((facts.flags & FI_REALLY_NON_BANKED) && !facts.is_static) user_fatal("__really_non_banked functions must be static");
  FrameState& s = frame_state();
  s.epilogue_point = nullptr;
  fill_function_record(cvm, facts);
  start_function_P00();
  codegen_state().fp_reg = R_NO_REG;
  s.parm_push[0] = s.parm_push[1] = nullptr;
  s.pushed_parm[0] = s.pushed_parm[1] = nullptr;
  s.frame_size_word = nullptr;
  s.save_point = nullptr;
  s.fp_lock = nullptr;
  CurrentFunction& f = current_function();
  if (f.int_modifiers > 15) {
    char text[300];
    std::snprintf(text, sizeof text, "Unknown interrupt modifier bits set in \"%s\"", facts.name ? facts.name : "");
    front_end().report_error_text(154, text);
  }
  check_banked_model();
  f.fn_kind = static_cast<int16_t>(3 - (f.frame_size == 0 ? 2 : 0) - (f.has_params ? 0 : 1));
  gen_prologue_P03();
  set_up_reg_parm_vopers();
  if (f.prologue_kills) {
    for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
      next = find_next_voper_P30(v);
      if (v->home[0] && (voper_reg_mask_P20(v) & affected_registers_P20(f.prologue_kills))) uncache_voper_P20(v);
    }
    forget_variable_regs_P04(f.prologue_kills);
  }
  if (sizeof_return_value() > 16) f.no_save_regs |= bit(R_BC);
  if (codegen_state().fp_reg != R_NO_REG) get_reg_P20(codegen_state().fp_reg, &s.fp_lock, nullptr);
  if (f.return_label) front_end().set_label_ref_count(f.return_label, 0);
  return nullptr;
}

Voper* gen_CVM_return_P03(Cvm*, const Pref&) {
  CurrentFunction& f = current_function();
  uncache_vopers_P20(nullptr);
  if (f.returns_left > 0) --f.returns_left;
  if (f.returns_left > 0) {
    jump_to_label_P50(f.return_label);
    add_label_refs_P11(f.return_label, 1);
  } else {
    uncache_vopers_P20(nullptr);
    frame_state().epilogue_point = get_current_node_P50();
  }
  return nullptr;
}

Voper* gen_CVM_nop_P03(Cvm*, const Pref&) {
  emit(op::NOP);
  return nullptr;
}

Voper* gen_CVM_monitor_nops_P03(Cvm*, const Pref&) {
  front_end().ref_library_symbol(kMonitor);
  for (int i = 0; i < 3; ++i) emit(op::NOP);
  return nullptr;
}

int32_t lokar_register_code(int reg) {
  switch (reg) {
    case R_DE: return 0x0304;
    case R_D: return 3;
    case R_E: return 4;
    case R_IY: return 0x2526;
    case R_IYH: return 37;
    case R_IYL: return 38;
    case R_IX: return 0x2324;
    case R_IXH: return 35;
    case R_IXL: return 36;
    case R_BC_ALT: return 0x0D0E;
    case R_B_ALT: return 13;
    case R_C_ALT: return 14;
    case R_DE_ALT: return 0x0F10;
    case R_D_ALT: return 15;
    case R_E_ALT: return 16;
    default: internal_error_P20("emit_lokar_info_P03", "bad reg", reg, 0);
  }
}

}  // namespace codegen
