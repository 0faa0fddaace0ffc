// A function under generation for the tests of CVM routines: a fresh graph
// as the current one, and its code as assembler text once it is done.
#pragma once

#include <string>

#include "codegen_fixture.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/voper.h"

namespace codegen_test {

// A stand-in for an operand's evaluation: the value lands in the first
// register of the pref's group (a 32-bit pair as its two words), and
// `asked_for` tells which group the routine asked for.
inline codegen::LocMask asked_for = 0;
inline codegen::Voper* value_in_group(codegen::Cvm* cvm, const codegen::Pref& pref) {
  using namespace codegen;
  asked_for = pref.group->alt[0];
  int r = 0;
  while (!(asked_for & bit(r))) ++r;
  RegRef* lo = nullptr;
  RegRef* hi = nullptr;
  get_reg_P20(r, &lo, r >= R_BCHL && r <= R_BCDE ? &hi : nullptr);
  return make_reg_voper_P20(lo, hi, static_cast<int16_t>(cvm->parst));
}
constexpr int32_t kValueOp = -235;  // an op slot no routine has

class RoutineRun : public CodegenRun {
 protected:
  void SetUp() override {
    CodegenRun::SetUp();
    begin_function();
  }
  void begin_function() {
    codegen::free_spill_stack_P21();
    codegen::release_all_reg_refs_P20();
    codegen::free_all_vopers_P30();
    codegen::codegen_state().alloc = {};
    codegen::start_function_P00();
    graph = codegen::new_graph_P61();
    codegen::codegen_state().current_graph = graph;
  }
  void with_letters(const char* letters) {
    codegen::begin_codegen_run();
    harness::reset_fake_front_end();
    ASSERT_EQ(codegen::target_option_P00(letters), 0);
    codegen::init_target_P00();
    begin_function();
  }
  // The function's code, one instruction per line without the leading tab;
  // label definitions as "NAME:".
  std::string code() {
    codegen::graph_done_P60(graph);
    codegen::generate_code_P61(graph);
    std::string s;
    for (const auto& l : harness::recorder().lines)
      s += (l.label.empty() ? l.text.substr(1) : l.label + ":") + "\n";
    return s;
  }
  codegen::FlowGraph* graph = nullptr;
};

}  // namespace codegen_test
