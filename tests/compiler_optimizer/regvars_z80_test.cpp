// The register-variable choice with the Z80 code generator's register
// services and cost model: int locals go to DE, IX and IY, each to its own.
#include <map>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/cost_model.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/encoder/instr_rec.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/register_distribution.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

using compiler::AddressRecord;

// give_lv_info_X00 as the code generator asks it, with its variable entry.
inline AddressRecord* lv_info(const Am* am, std::int32_t* offset, compiler::FuncInfo* info) {
  // The lookup works on a temporary entry, so an offset it changes reaches the caller only through
  // the copy back below.
  codegen::FunctionVariable entry{am, *offset, 0, 0};
  AddressRecord* r = give_lv_info_X00(&entry, info);
  *offset = entry.offset;
  return r;
}

// Binds the code generator's register services and the optimizer's hooks to one set of functions,
// so that a test can run register distribution on hand-built statements. The bindings are global
// and point into the fixture, which is why TearDown has to clear them.
class OptimizerRegvarsZ80 : public ModelTest {
 public:
  void SetUp() override {
    ModelTest::SetUp();
    codegen::FrontEndServices s{};
    s.words = &words_;
    s.regvar = &services_;
    // A deque does not move its existing elements when it grows at the end, so each block handed
    // out keeps its address while later ones are added.
    s.allocate = [](std::size_t bytes) -> void* { return storage().emplace_back(bytes).data(); };
    // The argument is ignored: whatever object is asked about is described as a two-byte int.
    s.object_info = [](const void*) {
      codegen::ObjectInfo o{};
      o.parst = 3;  // int
      o.byte_size = 2;
      o.kind = 1;
      return o;
    };
    codegen::bind_front_end(s);
    codegen::codegen_state().de_regvars_allowed = 1;
    codegen::codegen_state().iy_regvars_allowed = 1;
    // The copies below read services_, which starts out empty and is reached through s.regvar, so
    // they have to come after the binding and these set-up calls.
    codegen::init_regvar_services_P30();
    codegen::set_regvar_classes_P20();
    // What the compiler's binding copies into regvar_X00.
    compiler::RegvarHooks& r = compiler::regvar_X00();
    // Hooks and the register variable list live in a global, so what an earlier test left there is
    // dropped before the new values go in.
    r = {};
    r.update_cost = codegen::update_cost_P17;
    r.get_reg = services_.get_reg;
    r.get_parent_reg = services_.get_parent_reg;
    r.get_part_reg = services_.get_part_reg;
    r.release_reg = services_.release_xmodule_reg;
    r.class_mask = services_.reg_class_mask;
    r.find_free_part_reg = services_.find_free_part_reg;
    r.is_reg_free = services_.is_reg_free;
    r.take_reg = services_.take_reg;
    r.reg_priority = services_.reg_number;
    r.cost_table = services_.class_costs;
  }
  void TearDown() override {
    compiler::regvar_X00() = {};
    codegen::bind_front_end({});
  }
  static std::deque<std::vector<unsigned char>>& storage() {
    static std::deque<std::vector<unsigned char>> s;
    return s;
  }

  Am* local() {
    Am* am = object();
    am->type = &int_type_;
    // Each local is linked in front of the previous one, newest first. Adding at the front of a
    // deque leaves references to its elements valid, so the stored links hold.
    locals_.push_front({info.frame_list, am, 0, 0, am->value});
    info.frame_list = &locals_.front();
    return am;
  }
  CvmRecord* at(Am* am) {
    CvmRecord* a = address(am);
    a->aux = am->value;
    return a;
  }

  compiler::FuncInfo info{};

 private:
  codegen::FrontEndWords words_;
  codegen::RegvarHooks services_{};
  compiler::Type int_type_{compiler::kInt, nullptr, 2};
  std::deque<compiler::LocalRecord> locals_;
};

TEST_F(OptimizerRegvarsZ80, IntLocalsGetDeIxAndIyOneEach) {
  Am* v[4];
  for (Am*& a : v) a = local();
  Am* taken = local();
  line(1);
  // The first three are used twice as often as the fourth.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 3; ++i) discard(binary(kStore, at(v[i]), unary(kLoad, at(v[i]))));
  // v[3] gets this single store, while v[0] to v[2] each get two loads and two stores. With three
  // registers on offer, v[3] is the one to lose.
  discard(binary(kStore, at(v[3]), constant(1)));
  discard(binary(kStore, at(taken), unary(kLoad, at(taken))));
  // Here the address itself is the argument, not a loaded value, so this local has to stay in
  // memory however often it is used.
  discard(call(at(taken)));
  end();
  letters("Bbcr");
  build_blocks_X06(enter());
  start_register_distribution_X00(&info);
  distribute_registers_X00(&info);

  std::vector<int> got;
  for (const CvmRecord* c = compiler::regvar_X00().reg_var_list; c != nullptr; c = c->next)
    got.push_back(compiler::address_record(c)->reg_number);
  // The order of the list does not matter. Comparing the whole sorted vector also shows that no
  // register was handed out twice and that there is no fourth entry.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{codegen::R_DE, codegen::R_IY, codegen::R_IX}));
  std::int32_t offset = 0;
  EXPECT_EQ(lv_info(v[3], &offset, &info), nullptr);
  EXPECT_EQ(lv_info(taken, &offset, &info), nullptr);
  for (int i = 0; i < 3; ++i) {
    const AddressRecord* r = lv_info(v[i], &offset, &info);
    ASSERT_NE(r, nullptr) << i;
    // A two-byte int takes one register here, since DE, IX and IY each hold 16 bits.
    EXPECT_EQ(r->reg_count, 1);
  }
  // Every register was given back once chosen.
  for (int r : {codegen::R_DE, codegen::R_IX, codegen::R_IY}) EXPECT_EQ(codegen::find_reg_P32(r)->priority, 0u);
}

}  // namespace
}  // namespace optimizer::testing
