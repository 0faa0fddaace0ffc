/*
 * Turns location expression trees into DWARF stack code and back, and compares the bytes or the
 * trees. The writer emits operands before their operator; the reader runs the code on a stack of
 * subtrees, follows both sides of a branch and returns the tree on top at the end. Registers and
 * frames are named by index, so the fixture supplies a block of names that must hold these
 * indexes. The remaining tests cover input the reader refuses, operators the writer has no byte
 * for, and the equality and order of trees.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "linker/debuginfo/location_expr_codec.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::Bytes;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::hex;
using debuginfo_test::internal_error_of;
using debuginfo_test::written;

class LocationExprTest : public DebugInfoTest {
 protected:
  LocationExprTest() {
    // Registers above 31 have no one-byte form, so 41 of them cover both encodings: register 3 is
    // 53 and register 40 is 90 28. The count also makes 41 the first index that is out of range.
    for (int i = 0; i < 41; ++i) block_->AddNamedResource("R" + std::to_string(i), 0, false);
    // Gives the frame indexes 0 to 2; the failure test relies on 3 being unknown.
    for (int i = 0; i < 3; ++i) block_->AddMemoryFrame(3);
  }
  // The index must exist in the block, since the lookup result is dereferenced at once.
  LocationExprRef Reg(std::uint32_t n) { return make_location_register(*block_->Resource(n)); }
  LocationExprRef Frame(std::uint32_t n) { return make_location_frame_address(*block_->Frame(n)); }
  static LocationExprRef Lit(std::uint64_t v) {
    // A literal is passed as its low and high 32-bit halves: 0x123456789 becomes 0x23456789 and 1.
    return make_location_literal_unsigned(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32));
  }
  static LocationExprRef SLit(std::int64_t v) {
    // Going through an unsigned value keeps the bit pattern, so -1 gives 0xFFFFFFFF for both
    // halves.
    const auto bits = static_cast<std::uint64_t>(v);
    return make_location_literal_signed(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
  }
  static Bytes Write(const LocationExprRef& e) {
    return written([&](auto& b) { write_location_expression(*e, b); });
  }
  LocationExprRef Read(const Bytes& bytes) { return read_location_expression(bytes, *block_); }

  // Member initializers run before the constructor body, so the block exists when the body fills
  // it.
  RcPtr<CfiNamesBlock> block_ = CfiNamesBlock::Create();
};

TEST_F(LocationExprTest, EncodingsAndTheirRoundTrips) {
  struct Case {
    LocationExprRef expression;
    const char* bytes;
  };
  // Branch offsets are two bytes, high byte first, and count from the byte after them. In 50 28 00
  // 04 32 2F 00 01 31 a true condition jumps 4 bytes to 31, the first alternative; otherwise 32 is
  // pushed and 2F skips 1 byte over 31. The nested case skips 9 bytes because its inner branch is
  // that long. Memory kind 3 is written without a code byte, while kinds 1 and 13 add one.
  const Case cases[] = {
      {Reg(3), "53"},
      {Reg(40), "90 28"},
      {Lit(31), "4F"},
      {Lit(32), "10 20"},
      {SLit(-1), "11 7F"},
      {Lit(0x123456789ull), "10 89 CF 95 9A 12"},
      {make_location_binary(kLocAdd, Frame(0), Lit(8)), "91 08"},
      {make_location_binary(kLocAdd, Frame(2), Lit(8)), "E0 02 38 22"},
      {make_location_load(Reg(1), 2, 3), "51 94 02"},
      {make_location_deref(Reg(1), 3), "51 06"},
      {make_location_deref(Reg(1), 1), "51 18 01"},       // CODE is code 1
      {make_location_load(Reg(1), 1, 13), "51 95 01 03"},  // XDATA is code 3
      {make_location_if(Reg(0), Lit(1), Lit(2)), "50 28 00 04 32 2F 00 01 31"},
      {make_location_unary(kLocNegate, Reg(2)), "52 1F"},
      {make_location_unary(kLocAbs, Reg(2)), "52 19"},
      {make_location_binary(kLocShra, Reg(1), Lit(2)), "51 32 26"},
      {make_location_binary(kLocGe, Reg(1), Reg(2)), "51 52 2A"},
      // A trinary inside a larger expression, and nested trinaries.
      {make_location_binary(kLocAdd, make_location_if(Reg(0), Lit(1), Lit(2)), Lit(5)),
       "50 28 00 04 32 2F 00 01 31 35 22"},
      {make_location_if(Reg(0), make_location_if(Reg(1), Lit(3), Lit(4)), Lit(2)),
       "50 28 00 04 32 2F 00 09 51 28 00 04 34 2F 00 01 33"},
  };
  for (const Case& c : cases) {
    const Bytes bytes = Write(c.expression);
    EXPECT_EQ(hex(bytes), c.bytes);
    const LocationExprRef back = Read(bytes);
    // Tests the tree by value; the reader builds new nodes.
    EXPECT_TRUE(back->Equals(*c.expression)) << c.bytes;
  }
}

// There is no single operator for this, so it is written as a choice of 0 when the register is
// nonzero and 1 otherwise. Reading cannot tell it from a real choice, which keeps it out of the
// table above, where the same tree must come back.
TEST_F(LocationExprTest, LogicalNotComesBackAsABranch) {
  const LocationExprRef expression = make_location_unary(kLocLogicalNot, Reg(1));
  const Bytes bytes = Write(expression);
  EXPECT_EQ(hex(bytes), "51 28 00 04 31 2F 00 01 30");
  const LocationExprRef back = Read(bytes);
  EXPECT_TRUE(back->Equals(*make_location_if(Reg(1), Lit(0), Lit(1))));
}

TEST_F(LocationExprTest, StandardOperatorsRead) {
  struct Case {
    Bytes bytes;
    LocationExprRef expected;
  };
  // The result is the top of the stack, and entries left below it are accepted: pick 2 on 1 2 3
  // pushes the 1 from the bottom and leaves four entries. Nothing is folded, so swap and minus on
  // 1 2 give the tree 2 - 1, not a literal.
  const Case cases[] = {
      {{0x08, 0xFF}, Lit(255)},
      {{0x09, 0xFF}, SLit(-1)},
      {{0x0A, 0x12, 0x34}, Lit(0x1234)},
      {{0x0D, 0xFF, 0xFF, 0xFF, 0xFE}, SLit(-2)},
      {{0x31, 0x12, 0x22}, make_location_binary(kLocAdd, Lit(1), Lit(1))},            // dup
      {{0x31, 0x32, 0x14, 0x1C, 0x13}, Lit(1)},                                       // over, minus, drop
      {{0x31, 0x32, 0x33, 0x15, 0x02}, Lit(1)},                                       // pick 2
      {{0x31, 0x32, 0x16, 0x1C}, make_location_binary(kLocSub, Lit(2), Lit(1))},      // swap
      {{0x31, 0x32, 0x33, 0x17, 0x13, 0x13}, Lit(3)},                                 // rot: 3 1 2
      {{0x71, 0x7E}, make_location_binary(kLocAdd, Reg(1), SLit(-2))},                // breg1 -2
      {{0x92, 0x28, 0x02}, make_location_binary(kLocAdd, Reg(40), SLit(2))},          // bregx
      {{0x52, 0x23, 0x05}, make_location_binary(kLocAdd, Reg(2), Lit(5))},            // plus_uconst
      {{0x52, 0x96}, Reg(2)},                                                          // nop
      {{0x30, 0x2F, 0x00, 0x01, 0x31, 0x32}, Lit(2)},                                 // skip over lit 1
  };
  for (const Case& c : cases) {
    const LocationExprRef back = Read(c.bytes);
    EXPECT_TRUE(back->Equals(*c.expected)) << hex(c.bytes);
  }
}

TEST_F(LocationExprTest, ReaderFailures) {
  struct Case {
    Bytes bytes;
    const char* diagnostic;
  };
  Bytes deep_branches;
  for (int i = 0; i < 300; ++i) {
    // Pushes 0 and branches by 0 bytes, so both paths continue at the same place with equal
    // stacks. What makes the input fail is that the choices nest 300 deep.
    deep_branches.insert(deep_branches.end(), {0x30, 0x28, 0x00, 0x00});
  }
  deep_branches.push_back(0x30);
  Bytes tall_tree(5001, 0x1F);  // negate 5000 times
  // The first byte pushes a 0 for the negations to work on; without it the case would fail by
  // underflow instead of by depth.
  tall_tree[0] = 0x30;
  // Three hundred pushes and no operator. Leftover entries are accepted elsewhere, so it is their
  // number that is refused here.
  const Bytes wide_stack(300, 0x30);
  const Case cases[] = {
      {{0x0E}, "Unknown DW operator"},
      {{0x30, 0x00}, "Unknown DW operator"},
      {{0x0A, 0x12}, "Malformed location expression"},             // operand past the end
      {{}, "Malformed location expression"},                        // nothing on the stack
      {{0x22}, "Malformed location expression"},                    // underflow
      {{0x30, 0x15, 0x01}, "Malformed location expression"},        // pick beyond the depth
      {{0x30, 0x30, 0x28, 0x00, 0x01, 0x30}, "Malformed location expression"},  // unequal paths
      {{0x30, 0x2F, 0xFF, 0xFD}, "Malformed location expression"},  // a skip to itself
      {{0x30, 0x28, 0x00, 0x09, 0x30}, "Malformed location expression"},  // branch past the end
      {{0xE0, 0x03}, "Malformed location expression"},              // frame 3 of 3
      {{0x90, 0x29}, "Malformed location expression"},              // register 41 of 41
      {{0x03, 0x00}, "GetAddress(): Unsupported address size"},
      {deep_branches, "Malformed location expression"},  // kIf nesting beyond 256
      {tall_tree, "Malformed location expression"},
      {wide_stack, "Malformed location expression"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(internal_error_of([&] { Read(c.bytes); }), c.diagnostic) << hex(c.bytes);
  }
  try {
    // The five bytes after 90 decode to 0x10 << 28, which is 2 to the power of 32 and the smallest
    // value that no longer fits. The error is caught here by its standard type.
    Read({0x90, 0x80, 0x80, 0x80, 0x80, 0x10});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "ULEB field too big to fit in 32 bits");
  }
}

TEST_F(LocationExprTest, WriterFailures) {
  // Built through the constructor because make_location_if takes no operator argument.
  const LocationExprRef bad_if(new OgLocationTrinaryOp(2, Reg(0), Lit(1), Lit(2)));
  EXPECT_EQ(internal_error_of([&] { Write(bad_if); }), "Unknown kIf (2)");
  // An operator without a byte is written as 0x00, which no reader takes.
  EXPECT_EQ(hex(Write(make_location_unary(9, Reg(0)))), "50 00");
  // Both operands are written before the operator is looked up, so 50 51 come first.
  EXPECT_EQ(hex(Write(make_location_binary(40, Reg(0), Reg(1)))), "50 51 00");
}

TEST_F(LocationExprTest, EqualityAndOrder) {
  EXPECT_TRUE(Lit(5)->Equals(*SLit(5)));
  // Literals are ordered by their bits as unsigned numbers: -1 is 0xFFFFFFFFFFFFFFFF and sorts
  // after 0xFFFFFFFF. A signed comparison would reverse this.
  EXPECT_TRUE(location_expr_less(Lit(0xFFFFFFFF).get(), SLit(-1).get()));
  EXPECT_FALSE(location_expr_less(SLit(-1).get(), Lit(0xFFFFFFFF).get()));
  EXPECT_TRUE(location_expr_less(Reg(40).get(), Lit(0).get()));  // kind 1 before kind 2
  // Null is a valid argument and sorts before an expression.
  EXPECT_TRUE(location_expr_less(nullptr, Lit(0).get()));
  EXPECT_FALSE(location_expr_less(Lit(0).get(), nullptr));

  const LocationExprRef a = make_location_binary(kLocAdd, Reg(1), Lit(4));
  const LocationExprRef b = make_location_binary(kLocAdd, Reg(1), Lit(8));
  EXPECT_TRUE(location_expr_less(a.get(), b.get()));
  EXPECT_FALSE(location_expr_less(b.get(), a.get()));
  EXPECT_FALSE(a->Equals(*b));

  // Registers of two equal blocks are equal by value.
  RcPtr<CfiNamesBlock> twin = CfiNamesBlock::Create();
  for (int i = 0; i < 41; ++i) twin->AddNamedResource("R" + std::to_string(i), 0, false);
  // The registers are different objects in different blocks, so an address comparison would fail
  // here.
  EXPECT_TRUE(Reg(7)->Equals(*make_location_register(*twin->Resource(7))));
  EXPECT_FALSE(Reg(7)->Equals(*Reg(8)));

  const LocationExprRef r = Reg(1);
  // The conversion gives the same object when the kind matches and null when it does not.
  EXPECT_EQ(r->AsRegister(), r.get());
  EXPECT_EQ(r->AsLoad(), nullptr);
  EXPECT_EQ(make_location_load(Reg(1), 2, 3)->AsLoad()->Size(), 2);
  EXPECT_TRUE(location_expr_less(make_location_load(Reg(1), 2, 3).get(),
                                 make_location_load(Reg(1), 4, 3).get()));
  // Equal address and size are not enough; the memory kind counts too.
  EXPECT_FALSE(make_location_load(Reg(1), 2, 3)->Equals(*make_location_load(Reg(1), 2, 1)));

  // Trees are shared: a parent holds one reference per child.
  const LocationExprRef leaf = Lit(3);
  {
    const LocationExprRef parent = make_location_unary(kLocNegate, leaf);
    EXPECT_EQ(leaf->reference_count(), 2u);
  }
  // Destroying the parent gave its reference back, and the leaf lives on.
  EXPECT_EQ(leaf->reference_count(), 1u);
}

}  // namespace
