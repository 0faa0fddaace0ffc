// The bit-field assignment routines: the field's position behind the call,
// the container updated only inside the field, the new (or, for the post
// forms, the old) field value in A or BC with the field's sign, and the
// in-line byte counts the simulator's disassembler steps over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

// The post and pre forms store the same new value; they differ in which field value comes back.
enum Op { kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kXor, kRsh, kLsh, kPostInc, kPostDec, kPreInc, kPreDec, kNeg };

// One library routine with what the test needs to predict its effect and its calling convention.
struct Routine {
  const char* name;
  Op op;
  bool wide;       // a 16-bit container, the value in BC
  bool is_signed;  // the field and the value (the SC, SS routines)
};

constexpr Routine kRoutinesUnderTest[] = {
    {"?BF_C_MULASG_L10", kMul, false, false},   {"?BF_UC_MODASG_L10", kMod, false, false},
    {"?BF_UC_DIVASG_L10", kDiv, false, false},  {"?BF_SC_MODASG_L10", kMod, false, true},
    {"?BF_SC_DIVASG_L10", kDiv, false, true},   {"?BF_UC_RSHASG_L10", kRsh, false, false},
    {"?BF_SC_RSHASG_L10", kRsh, false, true},   {"?BF_C_LSHASG_L10", kLsh, false, false},
    {"?BF_S_SUBASG_L10", kSub, true, false},    {"?BF_S_ADDASG_L10", kAdd, true, false},
    {"?BF_S_MULASG_L10", kMul, true, false},    {"?BF_US_MODASG_L10", kMod, true, false},
    {"?BF_US_DIVASG_L10", kDiv, true, false},   {"?BF_SS_MODASG_L10", kMod, true, true},
    {"?BF_SS_DIVASG_L10", kDiv, true, true},    {"?BF_S_ANDASG_L10", kAnd, true, false},
    {"?BF_S_ORASG_L10", kOr, true, false},      {"?BF_S_XORASG_L10", kXor, true, false},
    {"?BF_US_RSHASG_L10", kRsh, true, false},   {"?BF_SS_RSHASG_L10", kRsh, true, true},
    {"?BF_S_LSHASG_L10", kLsh, true, false},    {"?BF_S_POST_INC_L10", kPostInc, true, false},
    {"?BF_S_POST_DEC_L10", kPostDec, true, false}, {"?BF_S_PRE_INC_L10", kPreInc, true, false},
    {"?BF_S_PRE_DEC_L10", kPreDec, true, false},   {"?BF_S_NEGASG_L10", kNeg, true, false},
};

struct Field {
  unsigned offset, width;
  // Offset 2 and width 5 give 31 << 2 = 7CH. Width 16 works because the shift is done in a type
  // wider than 16 bits.
  std::uint16_t mask() const { return static_cast<std::uint16_t>(((1u << width) - 1) << offset); }
  int get(std::uint16_t container, bool is_signed) const {
    const unsigned raw = (container & mask()) >> offset;
    // Sign extension by hand: a 3-bit field holding 6 has its top bit set and reads as 6 - 8 = -2.
    // A signed field of width 1 holds 0 or -1.
    if (is_signed && (raw >> (width - 1)) & 1) return static_cast<int>(raw) - (1 << width);
    return static_cast<int>(raw);
  }
  std::uint16_t put(std::uint16_t container, int value) const {
    // The value is cut to the field's width and the bits around it are kept: putting 3 at offset
    // 2, width 5 into C3H gives 83H | 0CH = 8FH.
    return static_cast<std::uint16_t>((container & ~mask()) | ((static_cast<unsigned>(value) << offset) & mask()));
  }
};

// The field's new value by C's rules on the widened operands; a divisor of
// 0 gives all ones and leaves the dividend as the remainder.
int apply(Op op, int f, int v, bool is_signed, bool wide) {
  const unsigned bits = wide ? 0xFFFF : 0xFF;
  // Unsigned division works on 16-bit patterns, so a wide operand of -2 divides as 65534.
  const unsigned uf = static_cast<unsigned>(f) & 0xFFFF, uv = static_cast<unsigned>(v) & 0xFFFF;
  switch (op) {
    case kAdd: return f + v;
    case kSub: return f - v;
    case kMul: return f * v;
    case kDiv:
      if (v == 0) return -1;
      return is_signed ? f / v : static_cast<int>(uf / uv);
    case kMod:
      if (v == 0) return f;
      return is_signed ? f % v : static_cast<int>(uf % uv);
    case kAnd: return f & v;
    case kOr: return f | v;
    case kXor: return f ^ v;
    case kRsh: {
      // The count is the high byte of the BC word, as the routines take it in B.
      const unsigned n = static_cast<unsigned>(v) >> 8 & 0xFF;
      // From 16 on nothing of the field is left: a signed negative value gives -1, anything else
      // 0.
      if (is_signed) return n >= 16 ? (f < 0 ? -1 : 0) : f >> n;
      return n >= 16 ? 0 : static_cast<int>(uf >> n);
    }
    case kLsh: {
      const unsigned n = static_cast<unsigned>(v) >> 8 & 0xFF;
      return n >= 16 ? 0 : static_cast<int>((uf << n) & 0xFFFF);
    }
    case kPostInc:
    case kPreInc: return f + 1;
    case kPostDec:
    case kPreDec: return f - 1;
    case kNeg: return -f;
  }
  (void)bits;
  return 0;
}

// Builds each call together with its expected outcome from the model above. The first case
// multiplies the 3-bit field at offset 0 by 3: the container byte D2H holds 2, the product is 6,
// and the test expects D6H in memory and 6 in A.
std::vector<Checked> bitfield_cases() {
  std::vector<Checked> cases;
  int k = 0;
  const Field char_fields[] = {{0, 3}, {2, 5}, {7, 1}, {0, 8}};
  const Field wide_fields[] = {{2, 12}, {0, 16}, {9, 7}, {4, 3}};
  const int values[] = {3, -2, 0, 100};
  for (const Routine& r : kRoutinesUnderTest) {
    const bool shift = r.op == kRsh || r.op == kLsh;
    for (const Field& f : r.wide ? wide_fields : char_fields)
      for (int v : values) {
        for (bool wanted : {true, false}) {
          // The form without a result runs for one value only, which gives five cases per field
          // instead of eight.
          if (!wanted && v != 3) continue;
          Checked c;
          c.c.routine = r.name;
          c.contract = r.name;
          c.c.in = markers(++k);
          // The pattern changes with each case, so the bits around the field differ from run to
          // run.
          const std::uint16_t container = static_cast<std::uint16_t>(0xA5C3 ^ (k * 0x1111));
          const std::uint16_t stored = r.wide ? container : container & 0xFF;
          // For a char container the byte after it is filled with 77H. The expected memory has it
          // unchanged, which catches a routine that writes 16 bits.
          c.c.before = {"        LD      HL," + std::to_string(r.wide ? container : (container & 0xFF) | 0x7700),
                        "        LD      (0C000H),HL"};
          c.c.in.hl = 0xC000;
          // The value: A for the char routines, BC for the wide ones, the
          // count in B for the shifts.
          int value = v;
          if (shift) {
            // The value -2 stands for a count of 17 here, so the counts are 3, 17, 0 and 100, two
            // of them beyond the 16-bit width.
            const unsigned n = static_cast<unsigned>(v < 0 ? 17 : v) & 0xFF;
            // C keeps its marker, so a routine that took the count from the wrong half would show.
            c.c.in.bc = static_cast<std::uint16_t>(n << 8 | (c.c.in.bc & 0xFF));
            value = static_cast<int>(c.c.in.bc);
          } else if (r.wide) {
            c.c.in.bc = static_cast<std::uint16_t>(v);
          } else {
            // A is the high byte of AF; the flags keep their marker. The model must then see the
            // byte as the routine does: -2 is 254 for an unsigned one.
            c.c.in.af = static_cast<std::uint16_t>((c.c.in.af & 0xFF) | (static_cast<unsigned>(v) & 0xFF) << 8);
            value = r.is_signed ? static_cast<std::int8_t>(v) : static_cast<std::uint8_t>(v);
          }
          // The wide routines learn the result's sign from the parameter byte, so it is varied
          // separately from the signedness of the operation. For the char ones it follows from the
          // routine.
          const bool result_signed = r.wide ? (wanted && (k % 3 == 0)) : r.is_signed;
          // The low bits hold the offset, 80H asks for the result and 40H makes it signed: offset
          // 2 with both is C2H.
          const unsigned param = f.offset | (wanted ? 0x80 : 0) | (result_signed && r.wide ? 0x40 : 0);
          c.c.after_call = {"        DEFB    " + std::to_string(param)};
          c.c.after_call.push_back((r.wide ? "        DEFW    " : "        DEFB    ") + std::to_string(f.mask()));
          const int old_field = f.get(stored, r.is_signed);
          const int fresh = apply(r.op, old_field, value, r.is_signed, r.wide);
          const std::uint16_t updated = f.put(stored, fresh);
          const bool post = r.op == kPostInc || r.op == kPostDec;
          // The result is read back from the container, not taken from the computed value, so it
          // is already cut to the field's width.
          const int shown = f.get(post ? stored : updated, result_signed);
          // Without the result wanted, A and BC come back as they went in.
          if (r.wide)
            c.e.values = {{"BC", wanted ? static_cast<unsigned>(shown) & 0xFFFF : c.c.in.bc}};
          else
            c.e.values = {{"A", wanted ? static_cast<unsigned>(shown) & 0xFF : (c.c.in.af >> 8) & 0xFFu}};
          c.c.memory = {{0xC000, 2}};
          c.e.memory = {{static_cast<std::uint8_t>(updated), static_cast<std::uint8_t>(r.wide ? updated >> 8 : 0x77)}};
          cases.push_back(c);
        }
      }
  }
  return cases;
}

class BitFieldRoutines : public ::testing::TestWithParam<int> {};

TEST_P(BitFieldRoutines, UpdateOnlyTheFieldAndGiveItsValue) { run_and_check(bitfield_cases(), kVariants[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Variants, BitFieldRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // The name is cut at the dot because test names may hold only letters,
                           // digits and underscores.
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

// One parameter byte and the mask, of one or two bytes, follow each call. A wrong length would
// make the disassembler decode these data as instructions.
TEST(BitFieldTables, SimulatorStepsOverTheParameterBytes) {
  for (const Routine& r : kRoutinesUnderTest)
    EXPECT_EQ(simulator_inline_code(r.name), r.wide ? 3 : 2) << r.name;
}

}  // namespace
}  // namespace c_runtime
