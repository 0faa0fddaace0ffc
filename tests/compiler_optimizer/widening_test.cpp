// The widening of compound assignments for a code generator that asks for
// it (`target_options` 0x0001): the operation is done in the recorded
// value type and converted back to the target's.
#include <string>

#include "compiler/optimizer/hook_passes.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

class OptimizerWidening : public ModelTest {
 protected:
  // op/parst/aux of the tree, operands in brackets.
  static std::string shape(const CvmRecord* r) {
    if (r == nullptr) return "-";
    std::string s = std::to_string(r->op) + "/" + std::to_string(r->parst);
    if (r->op == kConvert) s += "/" + std::to_string(r->aux);
    if (r->left != nullptr || r->right != nullptr) s += "(" + shape(left_of(r)) + " " + shape(right_of(r)) + ")";
    return s;
  }
  // target op= (target parst)operand, whose value type is `value_type`.
  CvmRecord* assignment(std::int32_t op, CvmRecord* address, CvmRecord* operand, int target, int value_type) {
    CvmRecord* conversion = unary(kConvert, operand, target);
    conversion->aux = operand->parst;
    CvmRecord* a = binary(op, address, conversion, target);
    a->value = value_type;
    a->aux = 16;
    discard(a);
    return a;
  }
};

TEST_F(OptimizerWidening, WiderValueTypesAreComputedInAndConvertedBack) {
  Am* x = object();
  Am* l = object();
  Am* f = object();
  const struct {
    std::int32_t op;
    int operand_parst;
    int target, value_type;
    const char* tree;
  } cases[] = {
      // int x /= long: x = (int)((long)x / l)
      {-158, 5, 3, 5, "-194/3(-179/16 -170/3/5(-152/5(-170/5/3(-193/3(-179/16 -) -) -193/5(-179/16 -)) -))"},
      {-159, 5, 3, 5, "-194/3(-179/16 -170/3/5(-153/5(-170/5/3(-193/3(-179/16 -) -) -193/5(-179/16 -)) -))"},
      // int x += float: x = (int)((float)x + f)
      {-155, 8, 3, 8, "-194/3(-179/16 -170/3/8(-149/8(-170/8/3(-193/3(-179/16 -) -) -193/8(-179/16 -)) -))"},
      // Kept: an integer sum, a long target, a short quotient of a short target.
      {-155, 5, 3, 5, "-155/3(-179/16 -170/3/5(-193/5(-179/16 -) -))"},
      {-158, 5, 5, 5, "-158/5(-179/16 -170/5/5(-193/5(-179/16 -) -))"},
      {-158, 4, 3, 4, "-158/3(-179/16 -170/3/4(-193/4(-179/16 -) -))"},
  };
  for (const auto& c : cases) {
    CvmRecord* operand = unary(kLoad, address(c.operand_parst == 8 ? f : l, kStaticAddress), c.operand_parst);
    CvmRecord* a = assignment(c.op, address(x, kStaticAddress), operand, c.target, c.value_type);
    widen_compound_assignment_X30(a);
    EXPECT_EQ(shape(a), c.tree) << c.op << " " << c.value_type;
  }
  // A constant the target holds stays; one it does not hold is widened.
  CvmRecord* fits = assignment(-158, address(x, kStaticAddress), constant(3, 5), 3, 5);
  widen_compound_assignment_X30(fits);
  EXPECT_EQ(fits->op, -158);
  CvmRecord* large = assignment(-158, address(x, kStaticAddress), constant(100000, 5), 3, 5);
  widen_compound_assignment_X30(large);
  EXPECT_EQ(large->op, kStore);
  // An address that cannot be evaluated twice is computed once, as a held
  // value (-237): the widened load computes it, the store reads it again.
  CvmRecord* through = assignment(-158, load(x), unary(kLoad, address(l, kStaticAddress), 5), 3, 5);
  widen_compound_assignment_X30(through);
  EXPECT_EQ(shape(through), "-194/3(-237/3 -170/3/5(-152/5(-170/5/3(-193/3(-237/3(-193/3(-182/16 -) -) -) -) "
                            "-193/5(-179/16 -)) -))");
}

}  // namespace
}  // namespace optimizer::testing
