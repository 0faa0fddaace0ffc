#include "compiler/codegen/calls.h"

#include <array>
#include <cstddef>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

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

}  // namespace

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
  release_voper_P20(execute_cvm_P20(cvm_left(cvm), pref));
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
