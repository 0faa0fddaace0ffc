// The records and helpers the narrowing visitors share: the knowledge of a
// value (which of its low bits are known, and their values), the widths of
// the integer parsts, and the rebuilds that every rule uses.
#pragma once

#include <cstdint>

#include "compiler/optimizer/cvm_view.h"

namespace optimizer::narrowing {

// The bits of a value of `width` bits that are known in advance; `bits`
// is 0 outside `mask`. An absent knowledge knows nothing.
struct Known {
  bool present = false;
  std::uint32_t mask = 0;
  std::uint32_t bits = 0;
  int width = 0;
};

// What a consumer asks of a value: its low `width` bits. With kNarrow the
// value may be computed in `width` bits (its parst is lowered); with
// kDemandedBits only the bits set in `bits` matter.
struct Demand {
  int width = 0;
  unsigned flags = 0;
  std::uint32_t bits = 0;
};
inline constexpr unsigned kNarrow = 0x1, kDemandedBits = 0x4;

// A one-bit extension: bit `aux` of the operand copied into the bits
// above it. Only passes that a code generator asks for make it.
inline constexpr std::int32_t kBitExtend = -238;

// 2^n - 1, and all 32 bits for 0 and 32.
constexpr std::uint32_t mask_of(int n) { return n <= 0 || n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }
// Bit n - 1.
constexpr std::uint32_t top_of(int n) { return 1u << (n - 1); }

// The width in bits of an integer parst (1 to 6, 14, 15); 0 for every
// other parst, which is never narrowed.
int parst_width(int parst);
bool signed_parst(int parst);
// The integer parst of 8, 16 or 32 bits with the signedness given.
int create_parst(int width, bool is_signed);
// The run's mode: 1 after the target rewrites.
int run_mode();
// The value of a constant within the width of its parst.
std::uint32_t raw_value(const CvmRecord* constant);
// A value of `width` bits with bit width - 1 copied upwards.
std::int64_t extended(std::uint32_t raw, int width);

Known nothing_known();
Known known_value(std::uint32_t raw, int width);
Known knowledge_of_constant(const CvmRecord* constant);
// Every bit of the width is known.
bool fully_known(const Known& k, int width);
bool is_integer_constant(const CvmRecord* r);

// The tree has no effect and reads nothing volatile: it may be dropped.
bool is_pure(const CvmRecord* r);

// The pass's changed flag: set by every rewrite, read by the statement loop.
void note_change();
bool take_change();

// p becomes the constant of its own parst (its operands go); the
// knowledge of the new constant.
Known replace_by_constant(CvmRecord* p, std::uint32_t raw);
// A record that nothing outside its tree refers to, so that another record
// may take over its contents.
bool movable(const CvmRecord* r);
// p becomes its operand (which leaves its place under p); false, and no
// change, for an operand that is not movable.
bool replace_by_operand(CvmRecord* p, CvmRecord* operand);
// Warning 55 at the line of the statement the comparison belongs to.
void warn_always(const CvmRecord* comparison);

// Visits the record and its operands, rewriting them; the knowledge of the
// record's value. Constants and operators alike; null gives nothing. The
// demand, when given, says which bits of the value its consumer uses.
Known visit(CvmRecord* p, const Demand* d = nullptr);

// The demand for an operand of p computed in w bits: p's own demand at
// that width, without its demanded bits.
Demand operand_demand(const Demand* d, int w);
// The bits of a value of w bits that its consumer uses: all without a
// demand, the demand's low bits, and of those its demanded bits.
std::uint32_t demanded_bits(const Demand* d, int w);
// The demand with only those bits demanded.
Demand demanding(Demand d, std::uint32_t bits);
// The bits from 0 up to the highest of `bits`: what the operands of a sum
// or a product must give for those bits of the result.
std::uint32_t up_to_top(std::uint32_t bits);
// With a demand to compute in fewer bits than p's parst has, p's parst
// becomes the parst of that width: true when it was lowered.
bool lower(CvmRecord* p, const Demand* d);
// The operand (left side 1, right side 2) gets the parst its parent
// computes in, through a conversion where needed; the operand's knowledge
// k, when given, becomes that of the fitted operand.
void fit_operand(CvmRecord* parent, int side, Known* k);

Known visit_binary(CvmRecord* p, const Demand* d);
Known visit_shift(CvmRecord* p, const Demand* d);
Known visit_compare(CvmRecord* p);

}  // namespace optimizer::narrowing
