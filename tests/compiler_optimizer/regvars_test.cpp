// The register-variable choice on hand-made functions, with a fake register
// set of two 16-bit registers (each with two byte halves) and a fake cost
// model: a load or store of a variable saves what its profile says, any
// other use (its address taken) allows no class.
#include <map>

#include "compiler/codegen/front_end.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/register_distribution.h"
#include "model_fixture.h"
// After the fixture: its label helpers would meet the tree builder's.
#include "compiler/frontend/run_context.h"

namespace optimizer::testing {
namespace {

using codegen::RegDesc;
using compiler::AddressRecord;

// give_lv_info_X00 as the code generator asks it, with its variable entry.
inline AddressRecord* lv_info(const Am* am, std::int32_t* offset, compiler::FuncInfo* info) {
  codegen::FunctionVariable entry{am, *offset, 0, 0};
  AddressRecord* r = give_lv_info_X00(&entry, info);
  *offset = entry.offset;
  return r;
}
using compiler::FuncInfo;

// Word registers 10 and 20 (class 1); their halves 11, 12 and 21, 22
// (class 0). A word is busy when it or a half is held, a half when it or
// its word is.
struct FakeRegisters {
  RegDesc descs[6] = {};
  bool held[6] = {};
  int order[6] = {5, 4, 3, 2, 1, 0};  // get_reg's search, highest number first
  int index(const RegDesc* d) const { return static_cast<int>(d - descs); }
  bool busy(const RegDesc* d) const {
    if (held[index(d)]) return true;
    if (d->parent != nullptr && held[index(d->parent)]) return true;
    for (const RegDesc* p : d->parts)
      if (p != nullptr && held[index(p)]) return true;
    return false;
  }
  void reset() {
    const int16_t numbers[6] = {10, 11, 12, 20, 21, 22};
    for (int i = 0; i < 6; ++i) {
      descs[i] = {};
      descs[i].regno = numbers[i];
      held[i] = false;
      order[i] = 5 - i;
    }
    for (int w : {0, 3}) {
      descs[w].class_mask = 2;
      descs[w].parts[0] = &descs[w + 1];
      descs[w].parts[1] = &descs[w + 2];
      descs[w + 1].parent = descs[w + 2].parent = &descs[w];
      descs[w + 1].class_mask = descs[w + 2].class_mask = 1;
    }
  }
};

FakeRegisters& regs() {
  static FakeRegisters r;
  return r;
}

const codegen::RegClassCost kCosts[7] = {{1, 1, 2}, {2, 1, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

struct Profile {
  std::uint32_t mask;
  std::int16_t cost[2];
};

class OptimizerRegvars : public ModelTest {
 public:
  static OptimizerRegvars* self() { return static_cast<OptimizerRegvars*>(current()); }

  void SetUp() override {
    ModelTest::SetUp();
    regs().reset();
    compiler::RegvarHooks& r = compiler::regvar_X00();
    r = {};
    r.update_cost = [](codegen::RegvarUse* use) {
      const CvmRecord* parent = use->use_cvm->prev;
      if (parent == nullptr || parent->left != use->use_cvm || (parent->op != kLoad && parent->op != kStore)) return;
      const Profile& p = self()->profiles[compiler::address_record(use->use_cvm)->am];
      use->class_mask = p.mask;
      use->cost[0] = p.cost[0];
      use->cost[1] = p.cost[1];
    };
    r.get_reg = [](RegDesc** out, std::uint32_t mask) {
      for (int i : regs().order) {
        RegDesc* d = &regs().descs[i];
        if (!regs().busy(d) && (d->class_mask & mask) != 0) {
          regs().held[i] = true;
          *out = d;
          return static_cast<int>(d->regno);
        }
      }
      *out = nullptr;
      return 0;
    };
    r.get_parent_reg = [](RegDesc** d, std::uint32_t, int n) {
      *d = n == 1 ? (*d)->parent : nullptr;
      return *d != nullptr ? static_cast<int>((*d)->regno) : 0;
    };
    r.get_part_reg = [](RegDesc** d, std::uint32_t, int n) {
      *d = n >= 1 && n <= 2 ? (*d)->parts[n - 1] : nullptr;
      return *d != nullptr ? static_cast<int>((*d)->regno) : 0;
    };
    r.release_reg = [](RegDesc* d) { regs().held[regs().index(d)] = false; };
    r.class_mask = [](RegDesc* d) { return d->class_mask; };
    r.find_free_part_reg = [](RegDesc** d, std::uint32_t mask) {
      for (RegDesc* p : (*d)->parts)
        if (p != nullptr && !regs().busy(p) && (mask == 0 || (p->class_mask & mask) != 0)) {
          *d = p;
          return static_cast<int>(p->regno);
        }
      *d = nullptr;
      return 0;
    };
    r.is_reg_free = [](RegDesc* d) { return regs().busy(d) ? 0 : 1; };
    r.take_reg = [](RegDesc* d) {
      regs().held[regs().index(d)] = true;
      return static_cast<int>(d->regno);
    };
    r.cost_table = kCosts;
    r.find_reg = [](RegDesc** out, int number) {
      *out = nullptr;
      for (RegDesc& d : regs().descs)
        if (d.regno == number) *out = &d;
      return *out != nullptr ? number : 0;
    };
    profiles.clear();
    info = {};
    letters("Bcr");
  }
  void TearDown() override { compiler::regvar_X00() = {}; }

  // A frame variable: a local by default, a parameter at a negative offset.
  Am* variable(compiler::Type* type, Profile profile, int offset = 0) {
    Am* am = object();
    am->type = type;
    if (offset != 0) am->value = offset;
    profiles[am] = profile;
    locals_.push_front({info.frame_list, am, 0, 0, am->value});
    info.frame_list = &locals_.front();
    return am;
  }
  // Address loads carry the frame offset in aux, as the back end makes them.
  CvmRecord* at(Am* am) {
    CvmRecord* a = address(am);
    a->aux = am->value;
    return a;
  }
  CvmRecord* read(Am* am) { return unary(kLoad, at(am)); }
  CvmRecord* write(Am* am, CvmRecord* v) { return binary(kStore, at(am), v); }

  void distribute(const char* with = "Bbcr") {
    end();
    letters(with);
    build_blocks_X06(enter());
    start_register_distribution_X00(&info);
    distribute_registers_X00(&info);
  }

  // The marks of every address load of the object in the function.
  std::vector<std::string> marks(const Am* am) {
    std::vector<std::string> out;
    for (const CvmRecord* s = enter()->next; s != nullptr; s = s->next) collect(s, am, out);
    return out;
  }
  static void collect(const CvmRecord* r, const Am* am, std::vector<std::string>& out) {
    if (r == nullptr) return;
    if (r->op == kFrameAddress) {
      const AddressRecord* a = compiler::address_record(r);
      if (a->am == am)
        out.push_back((a->kind & compiler::kAddressInRegister) != 0
                          ? "reg " + std::to_string(a->reg_number) + " count " + std::to_string(a->reg_count)
                          : "memory");
      return;
    }
    if (r->op >= -99) return;
    collect(static_cast<const CvmRecord*>(r->left), am, out);
    collect(static_cast<const CvmRecord*>(r->right), am, out);
  }
  std::string seq(const Am* am) const { return std::to_string(am->sequence); }

  std::map<const Am*, Profile> profiles;
  FuncInfo info{};
  compiler::Type int_type{compiler::kInt, nullptr, 2};
  compiler::Type char_type{compiler::kChar, nullptr, 1};
  compiler::Type long_type{compiler::kLong, nullptr, 4};

 private:
  std::deque<compiler::LocalRecord> locals_;
};

// x and the byte b have three uses allowing both classes, but each keeps
// only the class of its own size; y one use of the word class whose saving
// only cancels the initial cost; w has its address taken; z is never used.
TEST_F(OptimizerRegvars, CostsAreSummedPerClassFromTheInitialCost) {
  Am* x = variable(&int_type, {3, {-2, -5}});
  Am* y = variable(&int_type, {2, {0, -1}});
  Am* w = variable(&int_type, {3, {-9, -9}});
  Am* z = variable(&int_type, {3, {-9, -9}});
  Am* b = variable(&char_type, {3, {-3, -7}});
  line(1);
  discard(write(x, constant(1)));
  discard(write(y, add(read(x), constant(2))));
  discard(write(x, constant(5)));
  discard(write(w, constant(2)));
  discard(call(at(w)));
  discard(write(b, read(b)));
  distribute();
  const std::string dump = dump_register_candidates(&info);
  EXPECT_EQ(dump.substr(0, dump.find('\n') + 1), seq(x) + " mask 2 best -14 costs 0 -14 0 0 0 0 0\n");
  EXPECT_NE(dump.find(seq(b) + " mask 1 best -5 costs -5 0 0 0 0 0 0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(seq(y) + " mask 2 best 0 costs 0 0 0 0 0 0 0\n"), std::string::npos) << dump;
  // One use without a class removes every class, whatever the others say.
  EXPECT_NE(dump.find(seq(w) + " mask 0 best 0 costs 0 0 0 0 0 0 0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(seq(z) + " mask 0 best 0 costs 0 0 0 0 0 0 0\n"), std::string::npos) << dump;
  EXPECT_EQ(dump_reg_var_list(&info), seq(x) + " reg 20 weight 3\n" + seq(b) + " reg 12 weight 2\n");
  for (const Am* memory : {y, w, z})
    for (const std::string& m : marks(memory)) EXPECT_EQ(m, "memory");
}

// With letter S a use inside a loop counts twice; without it, once.
TEST_F(OptimizerRegvars, LoopDepthWeighsUsesWhenOptimisingForSpeed) {
  for (const char* with : {"Bbcr", "BbcrS"}) {
    SetUp();
    Am* v = variable(&int_type, {2, {0, -3}});
    Am* g = object();
    Am* top = label(compiler::kThenLabel);
    line(1);
    discard(write(v, constant(0)));
    place(top);
    line(2);
    discard(call(read(v)));
    jump(top, kJumpTrue, load(g, kStaticAddress));
    place(label(compiler::kDoExitLabel));
    ret();
    distribute(with);
    const std::string costs = with[4] == 'S' ? " best -8 costs 0 -8" : " best -5 costs 0 -5";
    EXPECT_EQ(dump_register_candidates(&info), seq(v) + " mask 2" + costs + " 0 0 0 0 0\n") << with;
    TearDown();
  }
}

// Two word registers for four word variables: the two largest savings get
// them, different ones; a volatile variable never does, nor one whose
// saving is not below 0.
TEST_F(OptimizerRegvars, LargestSavingsGetDifferentRegisters) {
  Am* small = variable(&int_type, {2, {0, -3}});
  Am* large = variable(&int_type, {2, {0, -9}});
  Am* middle = variable(&int_type, {2, {0, -6}});
  Am* shaky = variable(&int_type, {2, {0, -50}});
  Am* dear = variable(&int_type, {2, {0, 5}});
  volatiles.push_back(shaky);
  line(1);
  for (Am* a : {small, large, middle, shaky, dear}) discard(write(a, read(a)));
  distribute();
  EXPECT_EQ(dump_reg_var_list(&info), seq(large) + " reg 20 weight 2\n" + seq(middle) + " reg 10 weight 2\n")
      << dump_reg_var_list(&info);
  EXPECT_EQ(marks(large), (std::vector<std::string>{"reg 20 count 1", "reg 20 count 1"}));
  EXPECT_EQ(marks(middle), (std::vector<std::string>{"reg 10 count 1", "reg 10 count 1"}));
  for (const Am* memory : {small, shaky, dear})
    EXPECT_EQ(marks(memory), (std::vector<std::string>{"memory", "memory"}));
  // The registers were only held while choosing.
  for (bool h : regs().held) EXPECT_FALSE(h);
}

// A parameter that arrives in a register comes first, whatever its offset
// and the order of the choice; the others follow by ascending offset.
TEST_F(OptimizerRegvars, RegisterParametersComeFirstThenAscendingFrameOffsets) {
  Am* low = variable(&char_type, {1, {-10, 0}});
  Am* high = variable(&char_type, {1, {-20, 0}});
  Am* p = variable(&int_type, {2, {0, -1}}, -4);
  compiler::RegParamDesc desc = {2, 1, {0, -2, 0, 0, 0, 0, 0}, p};
  compiler::regvar_X00().reg_param_desc = &desc;
  compiler::regvar_X00().reg_param_desc_count = 1;
  ASSERT_GT(high->value, low->value);
  line(1);
  discard(write(high, read(low)));
  discard(write(p, read(high)));
  distribute();
  EXPECT_EQ(register_parameter_index_X20(p), 1);
  EXPECT_EQ(register_parameter_index_X20(high), 0);
  // Initial cost -2 of the description plus -1.
  EXPECT_NE(dump_register_candidates(&info).find(seq(p) + " mask 2 best -3 "), std::string::npos);
  EXPECT_EQ(dump_reg_var_list(&info),
            seq(p) + " reg 10 weight 1 param\n" + seq(low) + " reg 21 weight 1\n" + seq(high) + " reg 22 weight 2\n");
  const CvmRecord* first = compiler::regvar_X00().reg_var_list;
  EXPECT_EQ(first->op, kFrameAddress);
  // aux: the saving of the register, -2 - 1.
  EXPECT_EQ(first->aux, -3);
  EXPECT_EQ(compiler::address_record(first)->word, 1);
  EXPECT_EQ(compiler::address_record(first)->reg_count, 1);
  EXPECT_NE(compiler::address_record(first)->kind & compiler::kAddressParameter, 0u);
}

// A register parameter keeps the register it arrives in (20) when that
// one is free: the local with the larger saving, chosen first, gets the
// other word although get_reg would give it 20. When 20 is held the local
// gets 10 and the parameter stays in memory.
TEST_F(OptimizerRegvars, ARegisterParameterKeepsItsArrivalRegister) {
  for (const bool arrival_held : {false, true}) {
    SetUp();
    Am* b = variable(&int_type, {2, {0, -30}});
    Am* p = variable(&int_type, {2, {0, -5}}, -2);
    compiler::RegParamDesc desc = {1u << 20, 1, {0, -2, 0, 0, 0, 0, 0}, p};
    compiler::regvar_X00().reg_param_desc = &desc;
    compiler::regvar_X00().reg_param_desc_count = 1;
    regs().held[3] = arrival_held;
    line(1);
    discard(write(b, read(p)));
    distribute();
    EXPECT_EQ(dump_reg_var_list(&info),
              (arrival_held ? "" : seq(p) + " reg 20 weight 1 param\n") + seq(b) + " reg 10 weight 1\n")
        << arrival_held;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(regs().held[i], arrival_held && i == 3) << i;
    TearDown();
  }
}

// The parameter choice (a function's or a call's parameters, costs from
// the code generator's hook): largest saving first, each parameter record
// that gets a register marked; a positive cost, an empty mask and a byte
// that finds no free half stay on the stack. The registers are given back.
// With one word held elsewhere only the largest saving gets a register.
TEST_F(OptimizerRegvars, ParameterChoiceMarksTheParametersThatTravelInRegisters) {
  const ParamCandidate candidates[] = {
      {nullptr, 0, 2, {0, -4}}, {nullptr, 1, 1, {-3, 0}}, {nullptr, 2, 2, {0, -6}},
      {nullptr, 3, 2, {0, 5}},  {nullptr, 4, 0, {-9, -9}},
  };
  auto choose = [&] {
    info.params = nullptr;
    CvmRecord* tail = nullptr;
    for (const ParamCandidate& c : candidates) {
      CvmRecord* p = address(object());
      p->op = compiler::kOpArgument;
      p->aux = c.argument;
      (tail != nullptr ? tail->next : info.params) = p;
      tail = p;
    }
    assign_parameter_registers_X20(&info, candidates, 5);
    std::vector<std::string> marks;
    for (const CvmRecord* p = info.params; p != nullptr; p = p->next) {
      const AddressRecord* a = compiler::address_record(p);
      marks.push_back((a->kind & compiler::kAddressInRegister) != 0
                          ? std::to_string(a->reg_number) + "/" + std::to_string(a->reg_count)
                          : "stack");
    }
    return marks;
  };
  EXPECT_EQ(choose(), (std::vector<std::string>{"10/1", "stack", "20/1", "stack", "stack"}));
  EXPECT_NE(info.assignments, nullptr);
  for (bool h : regs().held) EXPECT_FALSE(h);
  regs().held[3] = true;
  EXPECT_EQ(choose(), (std::vector<std::string>{"stack", "stack", "10/1", "stack", "stack"}));
}

// Two bytes that went to halves of different words are packed into one
// word when a word variable finds none free; the same variables keep
// registers.
TEST_F(OptimizerRegvars, CompactionPacksBytesToFreeAWord) {
  const int halves_apart[6] = {5, 2, 4, 1, 3, 0};  // 22, 12, 21, 11, 20, 10
  std::copy(std::begin(halves_apart), std::end(halves_apart), regs().order);
  Am* e = variable(&char_type, {1, {-30, 0}});
  Am* f = variable(&char_type, {1, {-25, 0}});
  Am* a = variable(&int_type, {2, {0, -20}});
  line(1);
  for (Am* v : {e, f, a}) discard(write(v, constant(0)));
  distribute();
  EXPECT_EQ(dump_reg_var_list(&info),
            seq(e) + " reg 22 weight 1\n" + seq(f) + " reg 21 weight 1\n" + seq(a) + " reg 10 weight 1\n");
  EXPECT_EQ(marks(f), (std::vector<std::string>{"reg 21 count 1"}));
  for (bool h : regs().held) EXPECT_FALSE(h);
}

// The choice again from the same trees gives the same list, not a longer
// one; without letter r nothing is collected or marked.
TEST_F(OptimizerRegvars, EveryRunStartsFromCleanMarksAndLetterRGatesIt) {
  Am* a = variable(&int_type, {2, {0, -4}});
  line(1);
  discard(write(a, read(a)));
  distribute();
  const std::string first = dump_reg_var_list(&info);
  EXPECT_EQ(first, seq(a) + " reg 20 weight 2\n");
  start_register_distribution_X00(&info);
  distribute_registers_X00(&info);
  EXPECT_EQ(dump_reg_var_list(&info), first);
  // A choice that finds nothing now clears the last one's marks.
  profiles[a] = {2, {0, 4}};
  start_register_distribution_X00(&info);
  distribute_registers_X00(&info);
  EXPECT_EQ(compiler::regvar_X00().reg_var_list, nullptr);
  EXPECT_EQ(marks(a), (std::vector<std::string>{"memory", "memory"}));

  for (const char* without : {"Bbc", "Bbr", "bcr"}) {
    SetUp();
    info = {};
    Am* b = variable(&int_type, {2, {0, -4}});
    line(1);
    discard(write(b, read(b)));
    distribute(without);
    EXPECT_EQ(compiler::regvar_X00().reg_var_list, nullptr) << without;
    EXPECT_EQ(dump_register_candidates(&info), "") << without;
    EXPECT_EQ(marks(b), (std::vector<std::string>{"memory", "memory"})) << without;
    TearDown();
  }
}

// The letters come with every level from 4 up; the code generator calls the
// distribution only above level 5, and an explicit r turns it off.
TEST_F(OptimizerRegvars, LevelsSetTheLettersOfTheDistribution) {
  auto on = [](const OptimizerFlags& f) {
    return (f.opt_flags & letter('B')) != 0 && (f.opt_flags2 & letter('c')) != 0 && (f.opt_flags2 & letter('r')) != 0;
  };
  for (int level = 6; level <= 9; ++level) EXPECT_TRUE(on(function_flags(level, 0, 0, true, false))) << level;
  EXPECT_FALSE(on(function_flags(2, 0, 0, true, false)));
  EXPECT_FALSE(on(function_flags(9, 0, letter('r'), true, false)));
}

// Locals that stayed in memory get offsets by weight: the words first
// when their heaviest outweighs the heaviest byte, then the bytes, then
// the large ones from an even offset. Unused and register variables get
// none.
TEST_F(OptimizerRegvars, LocalsAreLaidOutByWeight) {
  compiler::Type three{compiler::kStruct, nullptr, 3};
  compiler::Type ten{compiler::kArray, nullptr, 10};
  Am* light = variable(&int_type, {0, {0, 0}});
  Am* heavy = variable(&int_type, {0, {0, 0}});
  Am* byte = variable(&char_type, {0, {0, 0}});
  Am* odd = variable(&three, {0, {0, 0}});
  Am* big = variable(&ten, {0, {0, 0}});
  Am* chosen = variable(&int_type, {2, {0, -8}});
  variable(&int_type, {0, {0, 0}});  // never used
  info.frame_size = 40;
  line(1);
  discard(write(light, read(heavy)));
  discard(write(heavy, read(heavy)));
  discard(write(heavy, read(byte)));
  discard(write(odd, read(big)));
  discard(write(chosen, constant(0)));
  distribute();
  compiler::run().cfe.stack_align = 8;
  layout_locals_X00(&info, 0);
  compiler::run().cfe.stack_align = 0;
  auto offset = [&](const Am* am) {
    std::int32_t o = -1;
    EXPECT_EQ(lv_info(am, &o, &info), nullptr);
    return o - 100000000;
  };
  // heavy has 4 uses, the others 1: the words heavy, then odd (raised to
  // 4) and light in the list's order (descending offset); the byte; an
  // even offset; big.
  EXPECT_EQ(offset(heavy), 0);
  EXPECT_EQ(offset(odd), 2);
  EXPECT_EQ(offset(light), 6);
  EXPECT_EQ(offset(byte), 8);
  EXPECT_EQ(offset(big), 10);
  EXPECT_EQ(info.frame_size, 24);  // 20, kept aligned to 8
  // The am's value word, which the code generator addresses by, agrees.
  EXPECT_EQ(big->value, 100000010);
  EXPECT_EQ(odd->value, 100000002);
  std::int32_t untouched = 7;
  const AddressRecord* r = lv_info(chosen, &untouched, &info);
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r->kind & compiler::kAddressInRegister, 0u);
  EXPECT_EQ(untouched, 7);
  EXPECT_THROW(lv_info(label(1), &untouched, &info), InternalError);
  // A function whose variables were never collected has none in a register.
  compiler::FuncInfo other{};
  EXPECT_EQ(lv_info(heavy, &untouched, &other), nullptr);
  EXPECT_EQ(untouched, 7);
}

// A restart gives the register back to memory: its attempt starts from
// the front end's places and frame again, so the local that now stays in
// memory gets a place inside the frame. A layout that would need a larger
// frame than the old one (padding) keeps the old places.
TEST_F(OptimizerRegvars, EveryAttemptLaysOutFromTheFrontEndsFrame) {
  Am* kept = variable(&int_type, {2, {0, -8}});
  Am* other = variable(&int_type, {0, {0, 0}});
  const std::int32_t kept_at = kept->value, other_at = other->value;
  info.frame_size = 4;
  line(1);
  discard(write(kept, read(other)));
  distribute();
  layout_locals_X00(&info, 0);
  ASSERT_EQ(dump_reg_var_list(&info), seq(kept) + " reg 20 weight 1\n");
  EXPECT_EQ(info.frame_size, 2);
  restore_locals_layout_X00(&info);
  EXPECT_EQ(info.frame_size, 4);
  EXPECT_EQ(kept->value, kept_at);
  EXPECT_EQ(other->value, other_at);
  // The second attempt finds no register free: both locals in a frame of 4.
  std::fill(std::begin(regs().held), std::end(regs().held), true);
  start_register_distribution_X00(&info);
  distribute_registers_X00(&info);
  layout_locals_X00(&info, 0);
  EXPECT_EQ(dump_reg_var_list(&info), "");
  EXPECT_EQ(info.frame_size, 4);
  EXPECT_NE(kept->value, other->value);
  for (const Am* a : {kept, other}) {
    EXPECT_GE(a->value, 100000000);
    EXPECT_LE(a->value + 2, 100000000 + info.frame_size);
  }
}

TEST_F(OptimizerRegvars, ALayoutNeedingALargerFrameKeepsTheOldPlaces) {
  compiler::Type three{compiler::kStruct, nullptr, 3};
  Am* odd = variable(&three, {0, {0, 0}});
  Am* byte = variable(&char_type, {0, {0, 0}});
  const std::int32_t odd_at = odd->value, byte_at = byte->value;
  info.frame_size = 4;
  line(1);
  discard(write(byte, read(odd)));
  discard(write(byte, read(byte)));
  distribute();
  layout_locals_X00(&info, 0);  // the byte first, then odd raised to 4: 6
  EXPECT_EQ(info.frame_size, 4);
  EXPECT_EQ(odd->value, odd_at);
  EXPECT_EQ(byte->value, byte_at);
  std::int32_t offset = 0;
  lv_info(odd, &offset, &info);
  EXPECT_EQ(offset, odd_at);
}

// A local of an inner block keeps the code generator's own layout.
TEST_F(OptimizerRegvars, InnerBlockLocalsKeepTheirOffsets) {
  Am* outer = variable(&int_type, {0, {0, 0}});
  Am* inner = variable(&int_type, {0, {0, 0}});
  inner->scope_level = 3;
  const int before = inner->value;
  info.frame_size = 4;
  line(1);
  discard(write(inner, read(outer)));
  distribute();
  layout_locals_X00(&info, 0);
  EXPECT_EQ(inner->value, before);
  EXPECT_EQ(info.frame_size, 4);
  std::int32_t offset = 0;
  lv_info(inner, &offset, &info);
  EXPECT_EQ(offset, before);
}

}  // namespace
}  // namespace optimizer::testing
