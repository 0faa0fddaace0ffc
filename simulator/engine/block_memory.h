// The memory block instructions (LDI, LDD, CPI, CPD and their repeating
// forms): one step of each, for the ED group's handlers, and the repetition
// of LDIR, LDDR, CPIR and CPDR inside the run loop. A repeating form sets PC
// back to its first byte and the next instruction fetches it again; while
// the end of each step would be a quiet one, the run loop goes on with the
// next step at once instead of fetching and dispatching the same two bytes.
#pragma once

#include <cstdint>

#include "simulator/engine/decode_tables.h"
#include "simulator/engine/handler_support.h"

namespace rimz80::interp {

// The flags of a compare step of A with `v`, BC after it as given: C kept.
Z80_HOT_INLINE inline void compare_flags(CpuState& c, unsigned a, unsigned v, uint16_t bc) {
  c.flags = static_cast<uint8_t>((c.flags & kFlagC) | ((a - v) & kFlagS) | (a == v ? kFlagZ : 0) |
                                 ((a & 15) < (v & 15) ? kFlagH : 0) | (bc != 0 ? kFlagPV : 0) |
                                 kFlagN);
}

// One step of the block instruction of ED opcode OP; true when it goes
// again (PC set back to its first byte).
template <class M, int OP>
Z80_HOT_INLINE inline bool block_memory_step(Engine& e, Hot& h) {
  constexpr Op op = kEdDecode[OP].op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  constexpr bool transfer = op == Op::ldi || op == Op::ldd || op == Op::ldir || op == Op::lddr;
  constexpr bool up = op == Op::ldi || op == Op::ldir || op == Op::cpi || op == Op::cpir;
  constexpr bool repeat = op == Op::ldir || op == Op::lddr || op == Op::cpir || op == Op::cpdr;
  constexpr int step = up ? 1 : -1;
  static_assert(transfer || op == Op::cpi || op == Op::cpd || op == Op::cpir || op == Op::cpdr);
  const uint16_t hl = c.hl();
  const uint16_t bc = static_cast<uint16_t>(c.bc() - 1);
  bool again;
  if constexpr (transfer) {
    const uint16_t de = c.de();
    B::write(e, de, B::read(e, hl));
    c.set_pair(kD, static_cast<uint16_t>(de + step));
    c.flags = static_cast<uint8_t>((c.flags & (kFlagS | kFlagZ | kFlagC)) |
                                   (bc != 0 ? kFlagPV : 0));
    again = repeat && bc != 0;
  } else {
    // In full-width values: a byte spilled and merged into the flags' store
    // makes the processor wait for the store.
    const unsigned v = B::read(e, hl), a = c.r[kA];
    compare_flags(c, a, v, bc);
    again = repeat && bc != 0 && a != v;
  }
  c.set_pair(kH, static_cast<uint16_t>(hl + step));
  c.set_pair(kB, bc);
  if (again) h.pc = static_cast<uint16_t>(h.pc - 2);
  charge<G::ed, OP>(e, h, again);
  return again;
}

// Up to `steps` steps of LDIR or LDDR (ED opcode OP) at `a`, as
// block_memory_step would run them one by one, with the pairs in locals and
// the flags of the last step set once. Returns the number of steps; `again`
// tells whether the last one would go again. It stops after a step that
// wrote a byte of the instruction itself with something else.
template <class M, int OP>
Z80_HOT_INLINE inline uint32_t transfer_steps(Engine& e, uint16_t a, uint32_t steps, bool& again) {
  constexpr int step = kEdDecode[OP].op == Op::ldir ? 1 : -1;
  CpuState& c = e.cpu;
  const uint16_t a1 = static_cast<uint16_t>(a + 1);
  uint16_t hl = c.hl(), de = c.de(), bc = c.bc();
  uint32_t k = 0;
  bool intact = true;
  do {
    ++k;
    M::write(e, de, M::read(e, hl));
    if (de == a || de == a1) [[unlikely]]
      intact = M::read(e, a) == 0xED && M::read(e, a1) == OP;
    de = static_cast<uint16_t>(de + step);
    hl = static_cast<uint16_t>(hl + step);
    --bc;
    again = bc != 0;
  } while (again && k < steps && intact);
  c.set_pair(kH, hl);
  c.set_pair(kD, de);
  c.set_pair(kB, bc);
  c.flags = static_cast<uint8_t>((c.flags & (kFlagS | kFlagZ | kFlagC)) |
                                 (bc != 0 ? kFlagPV : 0));
  return k;
}

// The same for CPIR or CPDR: the pairs and A in locals, the flags of the
// last step set once.
template <class M, int OP>
Z80_HOT_INLINE inline uint32_t compare_steps(Engine& e, uint32_t steps, bool& again) {
  constexpr int step = kEdDecode[OP].op == Op::cpir ? 1 : -1;
  CpuState& c = e.cpu;
  const unsigned a = c.r[kA];
  uint16_t hl = c.hl(), bc = c.bc();
  unsigned v;
  uint32_t k = 0;
  do {
    ++k;
    v = M::read(e, hl);
    hl = static_cast<uint16_t>(hl + step);
    --bc;
    again = bc != 0 && a != v;
  } while (again && k < steps);
  c.set_pair(kH, hl);
  c.set_pair(kB, bc);
  compare_flags(c, a, v, bc);
  return k;
}

// The run loop's counts and its hot state after the steps below.
struct Repeated {
  uint16_t pc;
  uint16_t countdown;
  uint32_t cycles;
  uint32_t start;
};

// Whether the instruction at `a` is LDIR, CPIR, LDDR or CPDR, fetched
// before with nothing but its executed marks on its two bytes: the steps
// below may run it.
// Behind the MMU it looks only at pages that have their memory already, so
// that it never gets one the run would not have got.
template <class M>
Z80_HOT_INLINE inline bool repeats_block(Engine& e, uint16_t a) {
  const uint16_t a1 = static_cast<uint16_t>(a + 1);
  if constexpr (M::kMmu)
    if (!e.mem.map_data[a >> 12] || !e.mem.map_data[a1 >> 12]) return false;
  // 0xB0 LDIR, 0xB1 CPIR, 0xB8 LDDR, 0xB9 CPDR
  return M::read(e, a) == 0xED && (M::read(e, a1) & 0xF6) == 0xB0 &&
         M::attribute_at(e, a) == kAttrExecuted && M::attribute_at(e, a1) == kAttrExecuted;
}

// Runs the instruction of ED opcode OP at PC, again and again, as the run
// loop would run it after a quiet end each time: R counts both opcode
// fetches, the countdown and the tick go as for any instruction, and the
// executed marks are there already. A model without data checks is needed:
// a step then calls nothing, records no access event and changes nothing a
// quiet end reads but the hot state and the counts. So after the first
// quiet end the number of steps that can follow is known: one for each
// count left before the poll, and those that start before the next tick is
// due (every step but the last goes again, so step j starts at the first
// step's start plus j - 1 times the taken charge). It stops, leaving the
// next instruction to the run loop, when that number is reached, when a
// step finishes, or when a transfer overwrote the two bytes at PC.
template <class M, int OP>
Z80_HOT_INLINE inline void repeat_block_memory(Engine& e, Hot& h, uint16_t& countdown,
                                               uint32_t& start) {
  static_assert(M::kPlain);
  constexpr Op op = kEdDecode[OP].op;
  constexpr bool transfer = op == Op::ldir || op == Op::lddr;
  const uint32_t taken = e.timing_table[G::ed][OP].hi;
  // The quiet end of the instruction before, as the run loop tests it.
  if (taken == 0 || e.run.attention || countdown == 0) return;
  const uint32_t first = h.cycles;
  if (e.simulated_interrupts) {
    if (first >= e.interrupt_due || first < start) return;
    e.tick_skipped = true;
    e.skipped_tick_start = start;
  }
  --countdown;
  start = first;
  uint32_t steps = countdown + 1u;
  if (e.simulated_interrupts) {
    const uint64_t room = e.interrupt_due - first;  // at least 1 after a quiet end
    const uint64_t before_tick = (room + taken - 1) / taken;
    if (before_tick < steps) steps = static_cast<uint32_t>(before_tick);
  }
  const uint16_t a = h.pc;
  uint32_t k = 0;
  bool again;
  if constexpr (transfer) {
    k = transfer_steps<M, OP>(e, a, steps, again);
  } else {
    k = compare_steps<M, OP>(e, steps, again);
  }
  // What the steps leave besides the registers they move: R counts two
  // opcode fetches a step, every step but the last went again, PC is back
  // at the instruction while it goes on.
  e.cpu.r_counter = static_cast<uint8_t>(e.cpu.r_counter + 2 * k);
  h.cycles += (k - 1) * taken + (again ? taken : e.timing_table[G::ed][OP].lo);
  h.pc = again ? a : static_cast<uint16_t>(a + 2);
  // The counts as the quiet ends before steps 2 to k leave them.
  if (k == 1) return;
  if (e.simulated_interrupts) {
    e.tick_skipped = true;
    e.skipped_tick_start = first + (k - 2) * taken;
  }
  countdown = static_cast<uint16_t>(countdown - (k - 1));
  start = first + (k - 1) * taken;
}

// After an ED instruction, when the next one `repeats_block`: as many of its
// steps as can run without the run loop. Out of the loop, so that the loop's
// registers stay as they are for every other instruction, and one function
// for each instruction, so that each step keeps its own in registers; the
// loop's counts come and go by value.
template <class M, int OP>
[[gnu::noinline]] Repeated repeat_block_of(Engine& e, Repeated in) {
  Hot h;
  h.pc = in.pc;
  h.cycles = in.cycles;
  uint16_t countdown = in.countdown;
  uint32_t start = in.start;
  repeat_block_memory<M, OP>(e, h, countdown, start);
  return Repeated{h.pc, countdown, h.cycles, start};
}

template <class M>
Z80_HOT_INLINE inline Repeated repeat_block(Engine& e, Repeated in) {
  switch (M::read(e, static_cast<uint16_t>(in.pc + 1))) {
    case 0xB0: return repeat_block_of<M, 0xB0>(e, in);
    case 0xB1: return repeat_block_of<M, 0xB1>(e, in);
    case 0xB8: return repeat_block_of<M, 0xB8>(e, in);
    default: return repeat_block_of<M, 0xB9>(e, in);
  }
}

}  // namespace rimz80::interp
