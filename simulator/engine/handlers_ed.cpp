// The ED group: the instructions both processors have, and the HD64180's
// own, which take the second bytes the Z80 leaves illegal.
#include <cstdint>

#include "simulator/engine/alu.h"
#include "simulator/engine/block_memory.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/handler_support.h"

namespace rimz80::interp {
namespace {

// --- both processors ---------------------------------------------------------

// Block I/O: on the Z80 N is set; on the HD64180 it is bit 7 of one more
// read of port C after the transfer.
template <class M>
Z80_HOT_INLINE inline void block_io_n(Engine& e, Hot& h) {
  // With processor 0 the || ends before the port read, so the host gets the extra access only on
  // the other processor.
  const bool n = e.settings.processor == 0 || (Bus<M>::in(e, h, e.cpu.r[kC]) & 0x80);
  e.cpu.set_flag(kFlagN, n);
}

// Runs one ED instruction of the shared set. The memory block forms go to block_memory_step, the
// block I/O forms charge by whether they repeat, and the others fall through to the single charge
// at the end.
template <class M, int OP>
Z80_HOT_INLINE inline void exec_ed(Engine& e, Hot& h) {
  constexpr Decoded d = kEdDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::ldi || op == Op::ldd || op == Op::ldir || op == Op::lddr ||
                op == Op::cpi || op == Op::cpd || op == Op::cpir || op == Op::cpdr) {
    block_memory_step<M, OP>(e, h);
  } else if constexpr (op == Op::ini || op == Op::ind || op == Op::inir || op == Op::indr) {
    constexpr int step = (op == Op::ini || op == Op::inir) ? 1 : -1;
    constexpr bool repeat = op == Op::inir || op == Op::indr;
    const uint16_t hl = c.hl();
    // The port number is C alone, zero-extended: with BC = 0x1234 this reads port 0x0034, where IN
    // r,(C) below reads port 0x1234.
    B::write(e, hl, B::in(e, h, r[kC]));
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    // B counts down after the transfer, so B = 0 wraps to 255 and the repeating form moves 256
    // bytes.
    --r[kB];
    c.set_flag(kFlagZ, r[kB] == 0);
    block_io_n<M>(e, h);
    const bool again = repeat && r[kB] != 0;
    // A repeat puts PC back on the ED prefix, so each byte is an instruction of its own to the run
    // loop; the charge then takes the hi count.
    if (again) h.pc = static_cast<uint16_t>(h.pc - 2);
    charge<G::ed, OP>(e, h, again);
  } else if constexpr (op == Op::outi || op == Op::outd || op == Op::otir || op == Op::otdr) {
    constexpr int step = (op == Op::outi || op == Op::otir) ? 1 : -1;
    constexpr bool repeat = op == Op::otir || op == Op::otdr;
    const uint16_t hl = c.hl();
    // HL and B change only after the port call-out, so a port handler that looks at the processor
    // finds their old values.
    B::out(e, h, r[kC], B::read(e, hl));
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    --r[kB];
    c.set_flag(kFlagZ, r[kB] == 0);
    block_io_n<M>(e, h);
    const bool again = repeat && r[kB] != 0;
    if (again) h.pc = static_cast<uint16_t>(h.pc - 2);
    charge<G::ed, OP>(e, h, again);
  } else {
    if constexpr (op == Op::in_r_c || op == Op::in_c) {
      const uint8_t v = B::in(e, h, c.bc());
      // IN leaves the carry alone, so it is saved before logic_flags sets the flags and ORed back
      // after. The form without a register sets the flags and drops the byte.
      const uint8_t keep_c = c.flags & kFlagC;
      alu::logic_flags(c, v, false);
      c.flags |= keep_c;
      if constexpr (op == Op::in_r_c) r[d.a] = v;
    } else if constexpr (op == Op::out_c_r) {
      B::out(e, h, c.bc(), r[d.a]);
    } else if constexpr (op == Op::sbc_hl) {
      c.set_pair(kH, alu::sbc16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::adc_hl) {
      c.set_pair(kH, alu::adc16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::ld_nn_pair) {
      B::write16(e, B::fetch16(e, h), get_rr(c, d.a));
    } else if constexpr (op == Op::ld_pair_nn) {
      set_rr(c, d.a, B::read16(e, B::fetch16(e, h)));
    } else if constexpr (op == Op::neg) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(-a);
      // Flags of 0 - A: only 0x80 overflows, so it alone sets P/V. A = 0x10 gives 0xF0 with C set
      // and H clear; A = 0 sets neither.
      c.flags = static_cast<uint8_t>(c.sz[r[kA]] | ((a & 15) != 0 ? kFlagH : 0) |
                                     (a == 0x80 ? kFlagPV : 0) | kFlagN | (a != 0 ? kFlagC : 0));
    } else if constexpr (op == Op::retn) {
      h.pc = B::pop(e);
      // RETN copies iff2 back into iff1; RETI below leaves both as they are.
      c.iff1 = c.iff2;
      jumped(e);
    } else if constexpr (op == Op::reti) {
      h.pc = B::pop(e);
      jumped(e);
    } else if constexpr (op == Op::im) {
      c.im_code = d.a;
    } else if constexpr (op == Op::ld_i_a) {
      c.i = r[kA];
    } else if constexpr (op == Op::ld_r_a) {
      c.set_r(r[kA]);
    } else if constexpr (op == Op::ld_a_i || op == Op::ld_a_r) {
      r[kA] = op == Op::ld_a_i ? c.i : c.r_value();
      // P/V shows iff2, so a program can read the saved interrupt enable. The carry is kept, and H
      // and N come out clear.
      c.flags = static_cast<uint8_t>((c.flags & kFlagC) | c.sz[r[kA]] | (c.iff2 ? kFlagPV : 0));
    } else if constexpr (op == Op::rrd || op == Op::rld) {
      const uint16_t hl = c.hl();
      const uint8_t v = B::read(e, hl), a = r[kA];
      if constexpr (op == Op::rrd) {
        // With A = 0x12 and (HL) = 0x34, RRD stores 0x23 and leaves A = 0x14, while RLD stores
        // 0x42 and leaves A = 0x13.
        B::write(e, hl, static_cast<uint8_t>(a << 4 | v >> 4));
        r[kA] = static_cast<uint8_t>((a & 0xF0) | (v & 0x0F));
      } else {
        B::write(e, hl, static_cast<uint8_t>(v << 4 | (a & 0x0F)));
        r[kA] = static_cast<uint8_t>((a & 0xF0) | v >> 4);
      }
      const uint8_t keep_c = c.flags & kFlagC;
      alu::logic_flags(c, r[kA], false);
      c.flags |= keep_c;
    } else {
      static_assert(op == Op::illegal, "ED operation without code");
    }
    charge<G::ed, OP>(e, h);
  }
}

// --- ED, HD64180 only --------------------------------------------------------

template <class M, int OP>
Z80_HOT_INLINE inline void exec_ed180(Engine& e, Hot& h) {
  constexpr Decoded d = kEd180Decode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::slp) {
    // PC goes back to the ED prefix, so the stop is reported at the SLP itself; stop_run does not
    // return, and no cycles are charged.
    h.pc = static_cast<uint16_t>(h.pc - 2);
    stop_run(e, h, "SLP instruction at ", 0);
  } else if constexpr (op == Op::otim || op == Op::otdm || op == Op::otimr || op == Op::otdmr) {
    constexpr int step = (op == Op::otim || op == Op::otimr) ? 1 : -1;
    constexpr bool repeat = op == Op::otimr || op == Op::otdmr;
    const uint16_t hl = c.hl();
    const uint8_t v = B::read(e, hl);
    B::out(e, h, r[kC], v);
    // C moves along with HL: OTIMR with HL = 0x8000, C = 0x40 and B = 3 sends its bytes to ports
    // 0x40, 0x41 and 0x42 and ends with C = 0x43 and B = 0.
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    r[kC] = static_cast<uint8_t>(r[kC] + step);
    // H and C report the borrows of the countdown, so they need the old B: 0x10 to 0x0F sets H,
    // 0x00 to 0xFF sets both. N is bit 7 of the byte sent, with no second port read.
    const uint8_t old_b = r[kB]--;
    c.flags = static_cast<uint8_t>(c.szp[r[kB]] | ((old_b & 15) == 0 ? kFlagH : 0) |
                                   ((v & 0x80) ? kFlagN : 0) | (old_b == 0 ? kFlagC : 0));
    const bool again = repeat && r[kB] != 0;
    if (again) h.pc = static_cast<uint16_t>(h.pc - 2);
    charge<G::ed180, OP>(e, h, again);
  } else {
    if constexpr (op == Op::in0_r || op == Op::in0) {
      // The port byte is fetched before B::in flushes the hot state, so a port handler sees PC
      // past the whole instruction.
      const uint8_t v = B::in(e, h, B::fetch(e, h));
      const uint8_t keep_c = c.flags & kFlagC;
      alu::logic_flags(c, v, false);
      c.flags |= keep_c;
      if constexpr (op == Op::in0_r) r[d.a] = v;
    } else if constexpr (op == Op::out0_r) {
      B::out(e, h, B::fetch(e, h), r[d.a]);
    } else if constexpr (op == Op::tst_r) {
      // The TST forms set flags from the AND and store no result; unlike IN0, they do not put the
      // old carry back.
      alu::logic_flags(c, r[kA] & r[d.a], true);
    } else if constexpr (op == Op::tst_m) {
      alu::logic_flags(c, r[kA] & B::read(e, c.hl()), true);
    } else if constexpr (op == Op::tst_n) {
      alu::logic_flags(c, r[kA] & B::fetch(e, h), true);
    } else if constexpr (op == Op::tstio) {
      const uint8_t n = B::fetch(e, h);
      alu::logic_flags(c, B::in(e, h, r[kC]) & n, true);
    } else if constexpr (op == Op::mlt) {
      const uint16_t v = get_rr(c, d.a);
      // The product of two bytes is at most 0xFE01 and fits the pair: 0x0C0A becomes 12 * 10 =
      // 0x0078. No flag changes.
      set_rr(c, d.a, static_cast<uint16_t>((v >> 8) * (v & 0xFF)));
    } else {
      static_assert(op == Op::illegal, "HD64180 operation without code");
    }
    charge<G::ed180, OP>(e, h);
  }
}

// The handler of each second byte: the bytes only the HD64180 has test the
// processor when they run, so one switch serves both.
template <class M, int OP>
Z80_HOT_INLINE inline void run_ed(Engine& e, Hot& h) {
  // A byte found in the shared table never reaches the processor test, so that test costs nothing
  // for the common instructions.
  if constexpr (kEdDecode[OP].op != Op::illegal) {
    exec_ed<M, OP>(e, h);
  } else if constexpr (kEd180Decode[OP].op != Op::illegal) {
    if (e.settings.processor == 1) exec_ed180<M, OP>(e, h);
    else illegal<2>(e, h);
  } else {
    illegal<2>(e, h);
  }
}

#define RIMZ80_ED(n) run_ed<M, (n)>(e, h)

}  // namespace

template <class M>
Hot dispatch_ed(Engine& e, uint16_t pc, uint32_t cycles, uint8_t op) {
  // The handlers work on this local copy by reference, so the caller's hot state never has its
  // address taken.
  Hot h;
  h.pc = pc;
  h.cycles = cycles;
  RIMZ80_SWITCH(RIMZ80_ED, op)
  return Hot{h.pc, h.cycles};
}

template Hot dispatch_ed<FlatModel>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<MmuModel>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<FlatPlainModel<false>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<FlatPlainModel<true>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<MmuPlainModel<false>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<MmuPlainModel<true>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<BusFetch<FlatModel>>(Engine&, uint16_t, uint32_t, uint8_t);
template Hot dispatch_ed<BusFetch<MmuModel>>(Engine&, uint16_t, uint32_t, uint8_t);

}  // namespace rimz80::interp
