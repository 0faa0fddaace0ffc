// The CB group: rotates, shifts, BIT, RES and SET on a register or (HL).
#include <cstdint>

#include "simulator/engine/alu.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/handler_support.h"

namespace rimz80::interp {
namespace {

// Runs one CB instruction. Operation, bit number or rotate kind, and register come from kCbDecode
// at compile time, so each byte compiles to its own form only. PC must already be past both bytes.
template <class M, int OP>
Z80_HOT_INLINE inline void exec_cb(Engine& e, Hot& h) {
  constexpr Decoded d = kCbDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  if constexpr (op == Op::illegal) {
    // Puts PC back on the CB prefix and does not return, so no cycles are charged.
    illegal<2>(e, h);
  } else {
    if constexpr (op == Op::rot_r) {
      c.r[d.b] = alu::rotate(c, d.a, c.r[d.b]);
    } else if constexpr (op == Op::bit_r) {
      alu::bit(c, d.a, c.r[d.b]);
    } else if constexpr (op == Op::res_r) {
      // For bit 3 the mask is 0xF7; the cast drops the upper bits that ~ sets in the promoted int.
      c.r[d.b] &= static_cast<uint8_t>(~(1 << d.a));
    } else if constexpr (op == Op::set_r) {
      c.r[d.b] |= static_cast<uint8_t>(1 << d.a);
    } else if constexpr (op == Op::bit_m) {
      alu::bit(c, d.a, B::read(e, c.hl()));
    } else {
      // These forms change the byte at (HL) and write it back to the same address; BIT above only
      // reads.
      const uint16_t a = c.hl();
      const uint8_t v = B::read(e, a);
      if constexpr (op == Op::rot_m) B::write(e, a, alu::rotate(c, d.a, v));
      else if constexpr (op == Op::res_m) B::write(e, a, static_cast<uint8_t>(v & ~(1 << d.a)));
      else B::write(e, a, static_cast<uint8_t>(v | (1 << d.a)));
    }
    charge<G::cb, OP>(e, h);
  }
}

#define RIMZ80_CB(n) exec_cb<M, (n)>(e, h)

}  // namespace

template <class M>
Hot dispatch_cb(Engine& e, uint16_t pc, uint32_t cycles, uint8_t op) {
  Hot h;
  h.pc = pc;
  h.cycles = cycles;
  RIMZ80_SWITCH(RIMZ80_CB, op)
  return Hot{h.pc, h.cycles};
}

// The template's body is visible in this file alone, so a model used elsewhere without a line here
// would fail to link.
template Hot dispatch_cb<FlatModel>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<MmuModel>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<FlatPlainModel<false>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<FlatPlainModel<true>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<MmuPlainModel<false>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<MmuPlainModel<true>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<BusFetch<FlatModel>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_cb<BusFetch<MmuModel>>(Engine&, uint16_t, uint32_t, uint8_t);

}  // namespace rimz80::interp
