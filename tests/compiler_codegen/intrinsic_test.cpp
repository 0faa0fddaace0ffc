// The built-in functions: their names, their effects for the optimizer,
// and the code of each kind.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/intrinsics.h"

namespace {

using namespace codegen;

// Checks the code, raw bytes, optimizer effects and error messages of the built-in functions.
// call() builds a tree that carries the function number in aux, and intrinsic_P40 turns it into
// code, which the tests read back through code() and items(). module() starts each scenario with
// empty results, and its third argument selects the processor. For two of the float exponent
// helpers the emitted text is executed on Machine, so those checks depend on the computed result
// and not on the chosen instructions.
class CodegenIntrinsic : public codegen_test::OperatorRun {
 protected:
  // A call of the function with its arguments in source order.
  Cvm* call(int number, std::vector<Cvm*> args, int16_t parst = 0) {
    Cvm* c = list.tree(-131);
    c->aux = number;
    c->parst = parst;
    // Arguments are chained from last to first: for memcpy(d, s, n), left is n, n->next is s and
    // s->next is d. With no arguments left stays null. The loop rewrites next in the nodes
    // themselves, so one node can't serve two calls.
    Cvm* last = nullptr;
    for (Cvm* a : args) {
      a->next = last;
      last = a;
    }
    c->left = last;
    return c;
  }
  std::string errors() {
    std::string s;
    for (const std::string& t : harness::recorder().error_texts) s += t + ";";
    return s;
  }
};

// Runs the few instructions the float helpers emit on a register file.
struct Machine {
  // A register that was not set reads as 0, because looking it up creates the entry.
  std::map<std::string, uint8_t> r;
  bool carry = false;
  uint8_t& reg(const std::string& n) { return r[n]; }
  // An operand starting with a digit is a decimal number; any other text is taken as a register
  // name.
  uint8_t value(const std::string& s) { return std::isdigit(static_cast<unsigned char>(s[0])) ? std::stoi(s) : reg(s); }
  void run(const std::string& code) {
    std::istringstream in(code);
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      // An instruction without operands has no tab, so the whole line becomes the mnemonic and ops
      // stays empty.
      const std::string m = line.substr(0, tab);
      const std::string ops = tab == std::string::npos ? "" : line.substr(tab + 1);
      const size_t comma = ops.find(',');
      const std::string a = ops.substr(0, comma), b = comma == std::string::npos ? "" : ops.substr(comma + 1);
      // This reference stays valid while other registers are added below, since inserting into a
      // std::map doesn't move its elements.
      uint8_t& acc = reg("A");
      if (m == "LD") reg(a) = value(b);
      else if (m == "RLCA") { carry = acc & 0x80; acc = static_cast<uint8_t>(acc << 1 | (carry ? 1 : 0)); }
      else if (m == "RLA") { const bool c = acc & 0x80; acc = static_cast<uint8_t>(acc << 1 | (carry ? 1 : 0)); carry = c; }
      else if (m == "SUB") acc = static_cast<uint8_t>(acc - value(a));
      else if (m == "OR") acc |= value(a);
      else if (m == "RES") reg(b) &= static_cast<uint8_t>(~(1 << std::stoi(a)));
      else ADD_FAILURE() << "no model of " << line;
    }
  }
};

TEST_F(CodegenIntrinsic, NamesAndEffects) {
  module(3);
  // This refers to the recorder's own list and is not a copy, so the checks on it have to come
  // before the next module() call.
  const auto& z80 = harness::recorder().keywords;
  ASSERT_EQ(z80.size(), 30u);
  EXPECT_EQ(z80.front(), "memcpy 220");
  EXPECT_EQ(z80[12], "enable_interrupt 200");
  EXPECT_EQ(z80.back(), "output8 217");
  EXPECT_EQ(harness::recorder().words.intrinsics_available, 1);
  module(3, false, 1);
  const auto& hd = harness::recorder().keywords;
  // The second processor adds three names behind the 30 common ones, which puts the first of them
  // at index 30.
  ASSERT_EQ(hd.size(), 33u);
  EXPECT_EQ(hd[30], "sleep 210");
  EXPECT_EQ(hd.back(), "output_memory_block_dec 219");
  EXPECT_EQ(harness::recorder().regvar.intrinsic_effects, intrinsic_effects_P40);
  const std::map<int, int> effects = {{202, 1}, {216, 1}, {211, 2}, {212, 2}, {213, 2}, {220, 2}, {221, 2},
                                      {223, 2}, {224, 2}, {200, 0}, {214, 0}, {222, 0}, {232, 0}};
  // The calls have no arguments, so for these functions the effect follows from the number alone.
  for (const auto& [number, effect] : effects) EXPECT_EQ(intrinsic_effects_P40(call(number, {})), effect) << number;
  // 233 lies just above the highest number accepted in the table, 232, and 199 just below the
  // lowest, 200.
  EXPECT_EQ(failure([&] { intrinsic_effects_P40(call(233, {})); }), "intrinsic_effects_P40: Bad function no. 233");
  EXPECT_EQ(failure([&] { intrinsic_P40(call(199, {}), in(grp_A, 2)); }), "intrinsic_P40: Bad function no. 199");
}

// LDIR decrements BC before it tests it, so a count of 0 would copy 65536 bytes. A constant 10
// needs no guard, while a variable count and a constant 0 do. When the result is wanted, DE is
// saved around LDIR, which advances it past the copied block. The label stands behind the POP, so
// the skipping path neither pushes nor pops and still has the destination in DE.
TEST_F(CodegenIntrinsic, MemcpyGuardsAVariableCount) {
  module(3);
  intrinsic_P40(call(220, {value(16), value(16), constant(3, 10)}), {nullptr, 0, 4, 0, nullptr});
  EXPECT_EQ(code(), "LD\tBC,10\nLDIR\n");
  module(3);
  Voper* d = intrinsic_P40(call(220, {value(16), value(16), value(3)}, 16), in(grp_DE, 16));
  EXPECT_EQ(code(), "LD\tA,C\nOR\tB\nJR\tZ,?L0\nPUSH\tDE\nLDIR\nPOP\tDE\n?L0:\n");
  EXPECT_EQ(d->loc[0]->reg, R_DE);
  module(3);  // a count of 0 never runs LDIR
  intrinsic_P40(call(220, {value(16), value(16), constant(3, 0)}), {nullptr, 0, 4, 0, nullptr});
  EXPECT_EQ(code(), "LD\tBC,0\nLD\tA,C\nOR\tB\nJR\tZ,?L0\nLDIR\n?L0:\n");
  module(3);
  EXPECT_EQ(failure([&] { intrinsic_P40(call(220, {value(16), value(16)}), in(grp_DE, 16)); }),
            "Intrinsic memcpy (P40): Illegal number of params 2");
}

TEST_F(CodegenIntrinsic, PortsAndRawBytes) {
  struct Case {
    int processor;
    int number;
    bool constant_port;
    const char* code;
    const char* bytes;
  };
  // The text shows port 0x12 as decimal 18, the bytes as 12. With a constant port, processor 1
  // uses the three-byte IN0 form in place of IN.
  const std::vector<Case> cases = {
      {0, 216, true, "IN\tA,(18)\n", "DB 12 "},
      {1, 216, true, "IN0\tA,(18)\n", "ED 38 12 "},
      {0, 216, false, "IN\tA,(C)\n", "ED 78 "},
      {0, 210, false, "SLP\n", ""},
      {1, 210, false, "SLP\n", "ED 76 "},
      {0, 200, false, "EI\n", "FB "},
      {0, 207, false, "IM\t2\n", "ED 5E "},
  };
  for (const Case& c : cases) {
    module(3, false, c.processor);
    std::vector<Cvm*> args;
    // 216 is the one function in this table that takes an argument.
    if (c.number == 216) args.push_back(c.constant_port ? constant(2, 0x12) : value(2));
    if (c.number == 210 && c.processor == 0) continue;  // an ordinary function there
    intrinsic_P40(call(c.number, args, 2), in(grp_A, 2));
    EXPECT_EQ(code(), c.code) << c.number;
    EXPECT_EQ(items(), c.bytes) << c.number;
  }
  module(3);
  intrinsic_P40(call(211, {constant(3, 0xED)}), {nullptr, 0, 4, 0, nullptr});
  EXPECT_EQ(code(), "DEFB\t237\n");
  module(3);
  // The port constant is 16 bits wide, 0x1234 = 4660. It fills all of BC, because IN A,(C) also
  // puts B on the upper address lines.
  intrinsic_P40(call(202, {constant(3, 0x1234)}, 2), in(grp_A, 2));
  EXPECT_EQ(code(), "LD\tBC,4660\nIN\tA,(C)\n");
  // Block output: count in B, port in C, buffer in HL.
  module(3);
  EXPECT_EQ(intrinsic_P40(call(214, {value(2), value(16), value(2)}), {nullptr, 0, 4, 0, nullptr}), nullptr);
  EXPECT_EQ(code(), "OTIR\n");
  module(3, false, 1);
  // The third argument is the count: its constant 5 is what gets loaded into B.
  intrinsic_P40(call(218, {value(2), value(16), constant(2, 5)}), {nullptr, 0, 4, 0, nullptr});
  EXPECT_EQ(code(), "LD\tB,5\nOTIMR\n");
}

TEST_F(CodegenIntrinsic, ConstantArgumentRequired) {
  module(3);
  EXPECT_EQ(intrinsic_P40(call(211, {value(2)}), {nullptr, 0, 4, 0, nullptr}), nullptr);
  module(3, false, 1);
  intrinsic_P40(call(216, {value(2)}, 2), in(grp_A, 2));
  module(3, false, 1);
  intrinsic_P40(call(217, {value(2), value(2)}), {nullptr, 0, 4, 0, nullptr});
  // Each module() call empties the error list, so this is the text left by the last call alone,
  // whose two arguments are both variable. The call of 211 is checked through its null result.
  EXPECT_EQ(errors(), "Constant argument required;");
  EXPECT_EQ(harness::recorder().errors, std::vector<int>{154});
  module(3);
  Pref wanted = in(grp_P16, 5);
  // Unlike the null result of 211 above, this error still yields a voper, so the caller can go on.
  EXPECT_NE(intrinsic_P40(call(225, {value(16)}, 5), wanted), nullptr);
  EXPECT_EQ(errors(), "Address argument required;");
}

TEST_F(CodegenIntrinsic, FloatExponentHelpers) {
  // __dgetexp(1.0) is 1; __dnormexp(8.0) is 0.5 (3F000000H).
  module(3);
  intrinsic_P40(call(229, {value(8)}, 1), in(grp_A, 1));
  Machine one;
  // B and C hold the high word of 1.0, 3F80H. The exponent field is the low seven bits of B
  // followed by the top bit of C: 0x3F*2+1 = 127. The expected result 1 is therefore 127-126,
  // which fits 1.0 = 0.5*2^1.
  one.reg("B") = 0x3F, one.reg("C") = 0x80;
  one.run(code());
  EXPECT_EQ(one.reg("A"), 1);
  module(3);
  intrinsic_P40(call(230, {value(8)}, 8), in(grp_P16, 8));
  Machine eight;
  // 4100H is the high word of 8.0, with exponent field 0x41*2 = 130. Normalizing sets the field to
  // 126, which is 3F00H, and leaves the mantissa alone.
  eight.reg("B") = 0x41, eight.reg("C") = 0x00;
  eight.run(code());
  EXPECT_EQ(eight.reg("B"), 0x3F);
  EXPECT_EQ(eight.reg("C"), 0x00);
  module(3);
  intrinsic_P40(call(232, {value(8)}, 8), in(grp_P16, 8));
  // Bit 7 of B is the float's sign, so clearing it gives the absolute value.
  EXPECT_EQ(code(), "RES\t7,B\n");
}

// The whole text is a single CALL in each case, so the arguments are already where the library
// routine expects them and the result needs no move to the wanted register.
TEST_F(CodegenIntrinsic, LibraryForms) {
  module(3);
  Voper* v = intrinsic_P40(call(222, {value(16)}, 3), in(grp_HL, 3));
  EXPECT_EQ(code(), "CALL\t?STRLEN_L11\n");
  EXPECT_EQ(v->loc[0]->reg, R_HL);
  module(3);
  v = intrinsic_P40(call(224, {value(16), value(3), value(3)}, 16), in(grp_DE, 16));
  EXPECT_EQ(code(), "CALL\t?MEMSET_L11\n");
  EXPECT_EQ(v->loc[0]->reg, R_DE);
  module(3);
  v = intrinsic_P40(call(227, {value(16), value(16)}, 3), in(grp_HL, 3));
  EXPECT_EQ(code(), "CALL\t?STRCMP_L11\n");
  EXPECT_EQ(v->loc[0]->reg, R_HL);
}

}  // namespace
