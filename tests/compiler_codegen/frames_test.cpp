// Function frames: the calling convention's places and displacements, the
// prologue and epilogue of each frame kind, interrupt and monitor
// functions, and the register saving.
#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/target_option.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// A function of the harness: its facts, its variable list and its CVMs.
struct TestFunction {
  FunctionFacts facts = {};
  std::vector<FunctionVariable> vars;
  harness::CvmList cvms;
  std::vector<std::unique_ptr<harness::FakeAm>> ams;

  explicit TestFunction(int16_t result_parst = 0) {
    facts.name = "f";
    facts.attr = 0x210;
    facts.result_parst = result_parst;
    facts.return_count = 1;
  }
  harness::FakeAm* param(int16_t parst) {
    ams.push_back(std::make_unique<harness::FakeAm>());
    harness::FakeAm* am = ams.back().get();
    am->name = "p" + std::to_string(vars.size());
    am->kind = 1;
    am->object.parst = parst;
    am->object.byte_size = static_cast<uint32_t>(parst_size_bits(parst) / 8);
    am->object.kind = 1;
    const int32_t offset = -2 * static_cast<int32_t>(vars.size() + 1);
    am->object.value = offset;
    vars.push_back({am, offset, 1, parst});
    facts.has_params = 1;
    return am;
  }
  Cvm* enter() {
    facts.vars = vars.data();
    facts.var_count = static_cast<int32_t>(vars.size());
    Cvm* e = cvms.add(-144);
    set_cvm_pointer(e, &facts);
    return e;
  }
  void finish() {
    cvms.add(-145);
    cvms.add(-146);
  }
};

class CodegenFrames : public CodegenRun {
 protected:
  std::string compile(TestFunction& f) {
    gen_function_code_P00(f.cvms.first(), f.cvms.last());
    return output();
  }
  std::string text_only() {
    std::string s;
    for (const auto& l : harness::recorder().lines)
      if (l.label.empty()) s += l.text + "\n";
    return s;
  }
};

TEST_F(CodegenFrames, VoidFunctionWithoutFrameIsOneRet) {
  TestFunction f;
  f.enter();
  f.finish();
  EXPECT_EQ(compile(f), "C9|\tRET\n");
}

TEST_F(CodegenFrames, ParameterFrameByTheEntryRoutines) {
  TestFunction f;
  f.param(3);
  f.enter();
  f.finish();
  compile(f);
  EXPECT_EQ(text_only(), "\tCALL\t?ENT_PARM_DIRECT_L09\n\tJP\t?LEAVE_DIRECT_L09\n");
}

}  // namespace
