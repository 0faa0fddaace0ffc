// The operator routines' tests: operands stand in as values in their
// groups' first registers (or constants), results stay where the routine
// leaves them, and the module words can be set per case.
#pragma once

#include <string>

#include "builders.h"
#include "routine_fixture.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/voper.h"

namespace codegen_test {

// A value wanted on the stack stands there as its two pushed words.
inline codegen::Voper* value_or_pushed(codegen::Cvm* cvm, const codegen::Pref& pref) {
  using namespace codegen;
  if (!(pref.group->alt[0] & bit(BIT_PUSHED))) return value_in_group(cvm, pref);
  asked_for = pref.group->alt[0];
  Voper* v = new_temp_voper_P20();
  v->parst = static_cast<int16_t>(cvm->parst);
  v->parts = 2;
  if (!v->loc[1]) v->loc[1] = new_asm_rec_P30();
  for (int i = 0; i < 2; ++i) {
    v->loc[i]->kind = AK_PUSHED_BIT | AK_REG;
    v->loc[i]->reg = i ? R_BC : R_HL;
  }
  return v;
}

inline codegen::Voper* stay_in_place(codegen::Voper* v, codegen::Pref*) { return v; }

class OperatorRun : public RoutineRun {
 protected:
  void SetUp() override {
    RoutineRun::SetUp();
    install();
  }
  void install() {
    codegen::set_cvm_routine(kValueOp, value_or_pushed);
    codegen::set_move_to_pref_hook(stay_in_place);
  }
  // A fresh module: optimisation level, speed, processor (1: HD64180).
  void module(int level, bool speed = false, int processor = 0) {
    codegen::begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = level;
    harness::recorder().words.optimize_for_speed = speed ? 1 : 0;
    harness::recorder().words.processor_option = processor;
    codegen::init_target_P00();
    begin_function();
    install();
    harness::recorder().lines.clear();
  }
  codegen::Cvm* value(int16_t parst) {
    codegen::Cvm* v = list.tree(kValueOp);
    v->parst = parst;
    return v;
  }
  codegen::Cvm* constant(int16_t parst, int32_t k) {
    codegen::Cvm* c = list.tree(-178);
    c->parst = parst;
    c->value = k;
    return c;
  }
  codegen::Cvm* op2(int32_t op, int16_t parst, codegen::Cvm* l, codegen::Cvm* r) {
    codegen::Cvm* c = list.tree(op, l, r);
    c->parst = parst;
    return c;
  }
  static codegen::Pref in(codegen::ConstGroup g, int16_t parst, int16_t usage = 1) {
    return {codegen::const_group(g), 0, usage, parst, nullptr};
  }
  // The object items of the code generated so far, after code().
  static std::string items() {
    std::string s;
    for (const auto& l : harness::recorder().lines)
      for (const auto& i : l.items) s += i + " ";
    return s;
  }
  harness::CvmList list;
};

}  // namespace codegen_test
