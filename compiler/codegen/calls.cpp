#include "compiler/codegen/calls.h"

#include <array>
#include <cstddef>

#include <cstring>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr LocMask kA = bit(R_A), kHL = bit(R_HL), kBC = bit(R_BC), kDE = bit(R_DE);

// What a parameter place (1-10) and a result kind (0-8) put in registers;
// a place of 0 is the stack. -1: no such code.
constexpr std::array<int64_t, 11> kPlaceRegs = {0, kA, kDE, kDE, kBC | kDE, kBC | kDE, kBC, kBC, kHL, kHL, kDE | kHL};
constexpr std::array<int64_t, 9> kResultRegs = {0, kHL, kA, kHL, kBC | kHL, kBC | kHL, kBC, kBC, kBC | kDE};

LocMask place_regs(int code, const std::array<int64_t, 11>& table) {
  if (code < 0 || static_cast<size_t>(code) >= table.size())
    internal_error_P20("flush_destroyed_regs_fcn_call", "bad parm descr", code, 0);
  return static_cast<LocMask>(table[static_cast<size_t>(code)]);
}

// Whether a cached copy of the voper's object may be stale after a call.
bool call_may_change(const Voper* v) {
  if (!v->home[0] || v->home_ref || v->refs > 0) return false;
  if (v->loc[0]->kind != AK_REG && v->loc[0]->kind != AK_INDIRECT) return false;
  if (v->home[0]->kind == AK_REG) return false;  // a register variable
  if (v->home[0]->kind == AK_DIRECT) return true;  // a static object
  return v->variable && front_end().object_info(v->variable).address_taken;
}

constexpr int32_t kArgument = -186, kStructArgument = -187, kLoadDirAddr = -179;
constexpr int kCallInd = 111, kBankCall = 89, kBankCallRst = 88, kBankCallExaf = 87, kBankCallExafRst = 86;
constexpr uint32_t kArgsPushed = 0x80, kBankedCall = 0x400, kVersion3Call = 0x40;
constexpr uint32_t FI_PROTOTYPE = 0x2;

bool is_stdio_format_function(const char* name) {
  if (!name) return false;
  for (const char* f : {"printf", "sprintf", "scanf", "sscanf"})
    if (std::strcmp(name, f) == 0) return true;
  return false;
}

// A register argument kept in its register while the others are computed:
// it may have been pushed meanwhile, and comes back into a register.
void take_back(Voper** v) {
  if (logout_spill_voper_P21(v)) {
    push_spilled_parts_P21(*v);
    spill_done_P21();
    restore_spilled_voper_stack_P21(*v, nullptr, nullptr, nullptr);
  }
  set_register_priority_P20(*v, kLockedLevel);
}

// A struct or union passed by value: copied into stack space reserved for it.
int32_t copy_struct_argument(Cvm* arg) {
  const int32_t n = static_cast<int32_t>(arg->aux);
  Pref p;
  init_pref_P20(&p, const_group(grp_DE), 1, static_cast<int16_t>(arg->value));
  p.flags = 1;
  Voper* address = execute_cvm_P20(cvm_left(arg), p);
  RegRef* hl = nullptr;
  RegRef* bc = nullptr;
  get_reg_P20(R_HL, &hl, nullptr);
  get_reg_P20(R_BC, &bc, nullptr);
  const asm_rec minus_n = const_op_P50(-n, 16), count = const_op_P50(n, 16);
  emit_instr_P50(op::LD, &kOpHL, &minus_n);
  emit_instr_P50(op::ADD, &kOpHL, &kOpSP);
  emit_instr_P50(op::LD, &kOpSP, &kOpHL);
  emit_instr_P50(op::EX, &kOpDE, &kOpHL);
  emit_instr_P50(op::LD, &kOpBC, &count);
  emit_instr_P50(op::LDIR, nullptr, nullptr);
  release_reg_P20(&hl);
  release_reg_P20(&bc);
  release_voper_P20(address);
  codegen_state().spill.push_depth += n;
  return n;
}

// The arguments in list order, the last one first: the register ones are
// kept in their registers (slot 0 the newest), the others pushed.
struct Arguments {
  Voper* kept[3] = {};
  int32_t pushed = 0;
};
Arguments evaluate_arguments(Cvm* list, Cvm* const* in_registers, Pref* prefs, int slots, const char* function) {
  Arguments a;
  for (Cvm* arg = list; arg; arg = arg->next) {
    int slot = -1;
    for (int i = 0; i < slots; ++i)
      if (in_registers[i] == arg) slot = i;
    if (arg->op == kStructArgument) {
      a.pushed += copy_struct_argument(arg);
    } else if (arg->op == kArgument && slot >= 0) {
      Voper* v = execute_cvm_P20(cvm_left(arg), prefs[slot]);
      set_register_priority_P20(v, kTempLevel | static_cast<uint32_t>(codegen_state().cvm_depth));
      log_spill_voper_P21(v);
      for (int i = slots - 1; i > 0; --i) a.kept[i] = a.kept[i - 1];
      a.kept[0] = v;
    } else if (arg->op == kArgument) {
      Pref push;
      init_pref_P20(&push, const_group(grp_pushed), 1, static_cast<int16_t>(arg->parst));
      release_voper_P20(execute_cvm_P20(cvm_left(arg), push));
      a.pushed += parst_size_bits(static_cast<int16_t>(arg->parst)) <= 16 ? 2 : 4;
    } else {
      internal_error_P20(function, "bad arg CVM", arg->op, 0);
    }
  }
  return a;
}

// The result-area address of a call that follows the callee in its chain,
// added for the time of the argument evaluation as the first argument (the
// last one in the list).
class HiddenArgument {
 public:
  explicit HiddenArgument(Cvm* call) : call_(call) {
    Cvm* target = cvm_left(call);
    Cvm* area = target ? target->next : nullptr;
    if (!area) return;
    record_.op = kArgument;
    record_.parst = area->parst;
    record_.left = area;
    last_ = cvm_right(call);
    while (last_ && last_->next) last_ = last_->next;
    if (last_) last_->next = &record_;
    else call->right = &record_;
    record_.prev = last_;
    added_ = true;
  }
  void remove() {
    if (!added_) return;
    if (last_) last_->next = nullptr;
    else call_->right = nullptr;
    added_ = false;
  }
  ~HiddenArgument() { remove(); }
  HiddenArgument(const HiddenArgument&) = delete;
  HiddenArgument& operator=(const HiddenArgument&) = delete;

 private:
  Cvm* call_;
  Cvm record_{};
  Cvm* last_ = nullptr;
  bool added_ = false;
};

// The result in the callee's result registers, low word in part 0.
Voper* result_voper(uint16_t code, int16_t parst) {
  int16_t first = R_NO_REG, second = R_NO_REG;
  get_return_registers_P03(code, &first, &second);
  if (first == R_NO_REG) return nullptr;
  Voper* v = new_temp_voper_P20();
  v->parst = parst;
  const int16_t low = second != R_NO_REG ? second : first;
  v->loc[0]->kind = AK_REG;
  v->loc[0]->reg = low;
  get_reg_P20(low, &v->loc_ref[0], nullptr);
  if (second != R_NO_REG) {
    v->loc[1]->kind = AK_REG;
    v->loc[1]->reg = first;
    get_reg_P20(first, &v->loc_ref[1], nullptr);
    v->parts = 2;
  }
  return v;
}

int16_t low_result_reg(uint16_t code) {
  int16_t first = R_NO_REG, second = R_NO_REG;
  get_return_registers_P03(code, &first, &second);
  return second != R_NO_REG ? second : first;
}

// After the call: what it overwrote, the result, the stacked arguments.
Voper* finish_call(Cvm* cvm, const Pref& pref, uint16_t code, int32_t pushed, bool version3) {
  flush_destroyed_regs_fcn_call(code);
  if (version3)
    for (int r : {R_HL, R_DE, R_BC, R_IY}) flush_reg_P20(r);
  // A callee may change every static object and every one whose address
  // was taken: no copy of one may outlive the call in a register.
  uncache_call_visible_vopers();
  Voper* result = result_voper(code, static_cast<int16_t>(cvm->parst));
  remove_call_arguments(pushed, low_result_reg(code), version3);
  if (!result) {
    if (pref.usage != 4) return result_to_pref(nullptr, pref);
    return nullptr;
  }
  return result_to_pref(result, pref);
}

Voper* version3_compability_call(Cvm* cvm, const Pref& pref, const FunctionFacts& callee) {
  const Callee c = {callee.result_parst, callee.has_ellipsis, true, false};
  // The result-area address of a struct or union result is the first
  // argument here too, so it travels in HL.
  HiddenArgument hidden(cvm);
  const uint16_t code = fcn_type(cvm_right(cvm), c);
  Pref prefs[3] = {};
  Cvm* in_registers[3] = {};
  mark_register_params_v3(cvm_right(cvm), code, prefs, in_registers);
  for (int i = 0; i < 3; ++i)
    if (!prefs[i].group) in_registers[i] = nullptr;  // travels on the stack
  Arguments a = evaluate_arguments(cvm_right(cvm), in_registers, prefs, 3, "version3_compability_call - P03");
  hidden.remove();
  Cvm* target = cvm_left(cvm);
  if (target->op != kLoadDirAddr) {
    front_end().report_error_text(154, "Cannot call version 3 functions via function pointer");
    front_end().fatal_abort();
  }
  Pref tp;
  init_pref_P20(&tp, const_group(grp_imm), 1, 24);
  Voper* t = execute_cvm_P20(target, tp);
  for (Voper*& k : a.kept)
    if (k) take_back(&k);
  asm_rec op = *t->loc[0];
  op.kind = AK_DIRECT;
  op.reg = 0;
  op.flags = 0x21100;
  op.extra = static_cast<int16_t>(code);
  op.flags2 |= kVersion3Call | (a.pushed ? kArgsPushed : 0);
  emit_instr_P50(op::CALL, &op, nullptr);
  release_voper_P20(t);
  for (Voper* k : a.kept) release_voper_P20(k);
  return finish_call(cvm, pref, code, a.pushed, true);
}

}  // namespace

bool is_near_call_P03(const Cvm* target, const FunctionFacts& callee) {
  if (target->op != kLoadDirAddr || !callee.is_static) return false;
  return (front_end().words->memory_model == 1 && !(callee.flags & FI_BANK_REACHABLE)) ||
         (callee.flags & FI_REALLY_NON_BANKED);
}

bool is_banked_call_P03(const Cvm* target, const FunctionFacts& callee) {
  if (target->op != kLoadDirAddr) return target->parst == 25;
  if (callee.is_static && (callee.flags & FI_REALLY_NON_BANKED)) return false;
  return (callee.attr & 0x2f0) == 0x220;
}

Voper* gen_CVM_call_ind_P03(Cvm* cvm, const Pref& pref) {
  current_function().has_calls = 1;
  const FunctionFacts callee = front_end().callee_facts(cvm);
  if (callee.flags & FI_VERSION_3) return version3_compability_call(cvm, pref, callee);
  Cvm* target = cvm_left(cvm);
  if (target->op == kLoadDirAddr && !(callee.flags & FI_PROTOTYPE) && is_stdio_format_function(callee.name))
    front_end().report_error_text(154, "You must #include <stdio.h> if you call printf/scanf");
  const bool banked = is_banked_call_P03(target, callee) && !is_near_call_P03(target, callee);
  // A near call reaches a static function made non-banked, which gives a
  // byte back in A: the result's place follows the call actually made.
  const Callee c = {callee.result_parst, callee.has_ellipsis, false, is_banked_function_P03(callee) || banked};
  // A struct or union result goes to the area whose address follows the
  // callee: that address is passed as the first argument.
  HiddenArgument hidden(cvm);
  const uint16_t code = fcn_type(cvm_right(cvm), c);
  Pref prefs[2] = {};
  Cvm* in_registers[2] = {};
  mark_register_params(cvm_right(cvm), code, &prefs[0], &prefs[1], &in_registers[0], &in_registers[1]);
  Arguments a = evaluate_arguments(cvm_right(cvm), in_registers, prefs, 2, "gen_CVM_call_ind_P03");
  hidden.remove();
  Pref tp;
  init_pref_P20(&tp, const_group(banked ? grp_HL_A : grp_imm_or_HL), 1, banked ? 25 : 24);
  Voper* t = execute_cvm_P20(target, tp);
  for (Voper*& k : a.kept)
    if (k) take_back(&k);
  const uint32_t flags2 = (a.pushed ? kArgsPushed : 0) | (banked ? kBankedCall : 0);
  const auto extra = static_cast<int16_t>(code);
  if (banked) {
    const bool exaf = (encoder_state().z80_ext_flags & EXT_ALTERNATE) != 0;
    call_library_P03(exaf ? kBankCallExaf : kBankCall, exaf ? kBankCallExafRst : kBankCallRst, extra, nullptr, flags2);
  } else if (t->loc[0]->kind == AK_REG) {
    call_library_P03(kCallInd, 0, extra, nullptr, flags2);
  } else {
    asm_rec op = *t->loc[0];
    op.kind = AK_DIRECT;
    op.reg = 0;
    op.extra = extra;
    op.flags2 |= flags2;
    emit_instr_P50(op::CALL, &op, nullptr);
  }
  release_voper_P20(t);
  for (Voper* k : a.kept) release_voper_P20(k);
  return finish_call(cvm, pref, code, a.pushed, false);
}

LocMask destroyed_regs_fcn_call(int type_code) {
  const int result = (type_code >> 12) & 0xF;
  if (result >= static_cast<int>(kResultRegs.size()))
    internal_error_P20("flush_destroyed_regs_fcn_call", "bad parm descr", result, 0);
  return kHL | kA | place_regs((type_code >> 4) & 0xF, kPlaceRegs) | place_regs(type_code & 0xF, kPlaceRegs) |
         static_cast<LocMask>(kResultRegs[static_cast<size_t>(result)]);
}

void flush_destroyed_regs_fcn_call(int type_code) {
  const LocMask regs = destroyed_regs_fcn_call(type_code);
  for (int r : {R_HL, R_BC, R_DE, R_A})
    if (regs & bit(r)) flush_reg_P20(r);
}

void uncache_call_visible_vopers() {
  for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
    next = find_next_voper_P30(v);
    if (call_may_change(v)) uncache_voper_P20(v);
  }
}

int remove_call_arguments(int32_t pushed, int16_t result_reg, bool version3) {
  int clean_up = 0;
  switch (result_reg) {
    case R_HL: case R_L: clean_up = 30; break;
    case R_A: case R_NO_REG: break;
    case R_BC: case R_DE: case R_C:
      if (version3) break;
      [[fallthrough]];
    default:
      internal_error_P20(version3 ? "version3_compability_call - P03" : "gen_CVM_call_ind_P03", "bad return reg",
                         result_reg, 0);
  }
  // POP AF keeps a result in HL; POP HL is free when the result is elsewhere.
  pop_bytes_P21(pushed, clean_up == 30 ? R_AF : R_HL);
  bool& used_de = codegen_state().cleanup_used_de;
  if (clean_up == 30 && pushed > 10) used_de = true;
  if (clean_up == 0) used_de = false;
  return clean_up;
}

Voper* gen_CVM_expr_stmt_P03(Cvm* cvm, const Pref& pref) {
  start_cvm_expression_P20();
  // A new statement: no register variable counts as assigned in it yet.
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v))
    if (v->home_ref) v->flags &= static_cast<uint16_t>(~VF_ASSIGNED);
  Cvm* value = cvm_left(cvm);
  // A load whose value is dropped is read all the same when the read is
  // an access of its own: the value goes to registers, where nothing
  // uses it.
  const bool kept = value && (value->op == -193 || value->op == -181) && is_kept_read_P04(value);
  const int bits = kept ? parst_size_bits(static_cast<int16_t>(value->parst)) : 0;
  if (bits == 8 || bits == 16 || bits == 32) {
    Pref into;
    init_pref_P20(&into, const_group(bits == 8 ? grp_A : bits == 16 ? grp_r16 : grp_r32), 1,
                  static_cast<int16_t>(value->parst));
    release_voper_P20(execute_cvm_P20(value, into));
  } else {
    release_voper_P20(execute_cvm_P20(value, pref));
  }
  bool& used_de = codegen_state().cleanup_used_de;
  if (used_de) {
    used_de = false;
    flush_reg_P20(R_HL);
  }
  end_cvm_expression_P20();
  return nullptr;
}

Voper* gen_CVM_comma_P03(Cvm* cvm, const Pref& pref) {
  for (Cvm* c = cvm_right(cvm); c; c = c->next) {
    const Pref effect = {const_group(grp_empty), 0, 4, static_cast<int16_t>(c->parst), nullptr};
    release_voper_P20(execute_cvm_P20(c, effect));
  }
  return execute_cvm_P20(cvm_left(cvm), pref);
}

}  // namespace codegen
