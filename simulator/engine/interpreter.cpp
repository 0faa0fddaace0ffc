// The instruction interpreter: one handler per opcode of every decoding
// group, generated at compile time from the decode tables, and the run loop
// that executes them instruction cycle by instruction cycle. Both are
// instantiated per memory model, and the handlers are inlined into switches
// in the loop, so the hot path makes no call at all.
#include <cstdint>
#include <utility>

#include "simulator/engine/alu.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/engine.h"
#include "simulator/engine/hot_inline.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80 {
namespace {

constexpr uint16_t kPortIl = 0x33;

// Memory, stack and operand helpers over one model.
template <class M>
struct Bus {
  Z80_HOT_INLINE static uint8_t fetch(Engine& e) { return M::fetch(e, e.cpu.pc++); }
  Z80_HOT_INLINE static uint16_t fetch16(Engine& e) {
    const uint8_t lo = fetch(e);
    return static_cast<uint16_t>(lo | fetch(e) << 8);
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) { return M::read(e, a); }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) { M::write(e, a, v); }
  Z80_HOT_INLINE static uint16_t read16(Engine& e, uint16_t a) {
    const uint8_t lo = read(e, a);
    return static_cast<uint16_t>(lo | read(e, static_cast<uint16_t>(a + 1)) << 8);
  }
  Z80_HOT_INLINE static void write16(Engine& e, uint16_t a, uint16_t v) {
    write(e, a, static_cast<uint8_t>(v));
    write(e, static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
  }
  Z80_HOT_INLINE static void push(Engine& e, uint16_t v) {
    CpuState& c = e.cpu;
    write(e, --c.sp, static_cast<uint8_t>(v >> 8));
    write(e, --c.sp, static_cast<uint8_t>(v));
  }
  Z80_HOT_INLINE static uint16_t pop(Engine& e) {
    CpuState& c = e.cpu;
    const uint8_t lo = read(e, c.sp++);
    return static_cast<uint16_t>(lo | read(e, c.sp++) << 8);
  }
  static uint8_t in(Engine& e, uint16_t port) { return e.port_read(port); }
  static void out(Engine& e, uint16_t port, uint8_t v) { M::port_write(e, port, v); }
  // IX+d or IY+d with the displacement fetched now.
  Z80_HOT_INLINE static uint16_t indexed(Engine& e) {
    const int8_t d = static_cast<int8_t>(fetch(e));
    return static_cast<uint16_t>(*e.run.index + d);
  }
};

template <TimingGroup G, int OP>
Z80_HOT_INLINE inline void charge(Engine& e, bool taken = false) {
  const Cycles c = (*e.timing)[G][OP];
  e.cpu.cycles += taken ? c.hi : c.lo;
}

// Register pairs by the opcode's pair field; field 3 is SP here.
inline uint16_t get_rr(const CpuState& c, int p) { return p == 3 ? c.sp : c.pair(2 * p); }
inline void set_rr(CpuState& c, int p, uint16_t v) {
  if (p == 3) c.sp = v;
  else c.set_pair(2 * p, v);
}

Z80_HOT_INLINE inline bool condition(const CpuState& c, int cc) {
  switch (cc) {
    case 0: return !c.fz;
    case 1: return c.fz;
    case 2: return !c.fc;
    case 3: return c.fc;
    case 4: return !c.fpv;
    case 5: return c.fpv;
    case 6: return !c.fs;
    default: return c.fs;
  }
}

// A jump, call, return or restart taken from the interrupt bus keeps its
// target instead of going back to the interrupted PC.
inline void jumped(Engine& e) { e.run.restore_pending = false; }

// The address a call or restart pushes: after the instruction, or the
// interrupted PC when the instruction came from the interrupt bus.
inline uint16_t return_address(const Engine& e) {
  return e.run.bus_executing ? e.run.saved_pc : e.cpu.pc;
}

[[noreturn]] void stop_run(Engine& e, const char* text, int error_number) {
  if (RunRecord* rec = e.mem.events) {
    rec->entry[0].address = e.access.cpc_read(e);
    rec->entry[0].memory_kind = kMemBanked;
  }
  engine_stop_M50(text, error_number);
}

// An instruction without a handler: nothing happens, PC goes back to the
// first prefix byte and R to its value before the instruction.
template <int BACK>
void illegal(Engine& e) {
  e.cpu.pc = static_cast<uint16_t>(e.cpu.pc - BACK);
  e.cpu.r_counter = static_cast<uint8_t>(e.cpu.r_counter - 2);
  set_message_number_M00(MessageTable::error, static_cast<long>(e.access.cpc_read(e)));
  stop_run(e, nullptr, 131);
}

// The second-byte dispatch of each prefix, defined after the handlers.
template <class M>
void dispatch_cb(Engine& e, uint8_t op);
template <class M>
void dispatch_index_cb(Engine& e, uint8_t op);
template <class M>
void dispatch_ed(Engine& e, uint8_t op);
template <class M>
void dispatch_index(Engine& e, uint8_t op);

// --- unprefixed --------------------------------------------------------------

template <class M, int OP>
Z80_HOT_INLINE inline void exec_main(Engine& e) {
  constexpr Decoded d = kMainDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::prefix_cb) {
    ++c.r_counter;
    dispatch_cb<M>(e, B::fetch(e));
    return;
  } else if constexpr (op == Op::prefix_ed) {
    ++c.r_counter;
    dispatch_ed<M>(e, B::fetch(e));
    return;
  } else if constexpr (op == Op::prefix_dd || op == Op::prefix_fd) {
    e.run.index = op == Op::prefix_dd ? &c.ix : &c.iy;
    ++c.r_counter;
    dispatch_index<M>(e, B::fetch(e));
    return;
  } else if constexpr (op == Op::halt) {
    c.pc = static_cast<uint16_t>(c.pc - 1);
    stop_run(e, "HALT instruction at ", 0);
  } else if constexpr (op == Op::djnz) {
    const int8_t off = static_cast<int8_t>(B::fetch(e));
    const bool taken = --r[kB] != 0;
    if (taken) {
      c.pc = static_cast<uint16_t>(c.pc + off);
      jumped(e);
    }
    charge<G::main, OP>(e, taken);
  } else if constexpr (op == Op::jr_cc || op == Op::jr) {
    const int8_t off = static_cast<int8_t>(B::fetch(e));
    const bool taken = op == Op::jr || condition(c, d.a);
    if (taken) {
      c.pc = static_cast<uint16_t>(c.pc + off);
      jumped(e);
    }
    charge<G::main, OP>(e, taken);
  } else if constexpr (op == Op::ret_cc) {
    const bool taken = condition(c, d.a);
    if (taken) {
      c.pc = B::pop(e);
      jumped(e);
    }
    charge<G::main, OP>(e, taken);
  } else if constexpr (op == Op::jp_cc) {
    const uint16_t nn = B::fetch16(e);
    const bool taken = condition(c, d.a);
    if (taken) {
      c.pc = nn;
      jumped(e);
    }
    charge<G::main, OP>(e, taken);
  } else if constexpr (op == Op::call_cc) {
    const uint16_t nn = B::fetch16(e);
    const bool taken = condition(c, d.a);
    if (taken) {
      B::push(e, return_address(e));
      c.pc = nn;
      jumped(e);
    }
    charge<G::main, OP>(e, taken);
  } else {
    if constexpr (op == Op::nop) {
    } else if constexpr (op == Op::ld_rr_nn) {
      set_rr(c, d.a, B::fetch16(e));
    } else if constexpr (op == Op::ld_ind_a) {
      B::write(e, c.pair(2 * d.a), r[kA]);
    } else if constexpr (op == Op::ld_a_ind) {
      r[kA] = B::read(e, c.pair(2 * d.a));
    } else if constexpr (op == Op::inc_rr) {
      set_rr(c, d.a, static_cast<uint16_t>(get_rr(c, d.a) + 1));
    } else if constexpr (op == Op::dec_rr) {
      set_rr(c, d.a, static_cast<uint16_t>(get_rr(c, d.a) - 1));
    } else if constexpr (op == Op::inc_r) {
      r[d.a] = alu::inc8(c, r[d.a]);
    } else if constexpr (op == Op::dec_r) {
      r[d.a] = alu::dec8(c, r[d.a]);
    } else if constexpr (op == Op::inc_m) {
      const uint16_t a = c.hl();
      B::write(e, a, alu::inc8(c, B::read(e, a)));
    } else if constexpr (op == Op::dec_m) {
      const uint16_t a = c.hl();
      B::write(e, a, alu::dec8(c, B::read(e, a)));
    } else if constexpr (op == Op::ld_r_n) {
      r[d.a] = B::fetch(e);
    } else if constexpr (op == Op::ld_m_n) {
      const uint8_t n = B::fetch(e);
      B::write(e, c.hl(), n);
    } else if constexpr (op == Op::rlca) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a << 1 | a >> 7);
      c.fh = c.fn = 0;
      c.fc = a >> 7;
    } else if constexpr (op == Op::rrca) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a >> 1 | a << 7);
      c.fh = c.fn = 0;
      c.fc = a & 1;
    } else if constexpr (op == Op::rla) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a << 1 | (c.fc ? 1 : 0));
      c.fh = c.fn = 0;
      c.fc = a >> 7;
    } else if constexpr (op == Op::rra) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a >> 1 | (c.fc ? 0x80 : 0));
      c.fh = c.fn = 0;
      c.fc = a & 1;
    } else if constexpr (op == Op::ex_af) {
      c.pack_flags_S00();
      std::swap(r[kA], c.alt[kA]);
      std::swap(r[kF], c.alt[kF]);
      c.unpack_flags_S00();
    } else if constexpr (op == Op::add_hl_rr) {
      c.set_pair(kH, alu::add16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::ld_nn_hl) {
      B::write16(e, B::fetch16(e), c.hl());
    } else if constexpr (op == Op::ld_hl_nn) {
      c.set_pair(kH, B::read16(e, B::fetch16(e)));
    } else if constexpr (op == Op::ld_nn_a) {
      B::write(e, B::fetch16(e), r[kA]);
    } else if constexpr (op == Op::ld_a_nn) {
      r[kA] = B::read(e, B::fetch16(e));
    } else if constexpr (op == Op::daa) {
      alu::daa(c);
    } else if constexpr (op == Op::cpl) {
      r[kA] = static_cast<uint8_t>(~r[kA]);
      c.fh = c.fn = 1;
    } else if constexpr (op == Op::scf) {
      c.fh = c.fn = 0;
      c.fc = 1;
    } else if constexpr (op == Op::ccf) {
      c.fh = c.fc;
      c.fn = 0;
      c.fc = !c.fc;
    } else if constexpr (op == Op::ld_r_r) {
      r[d.a] = r[d.b];
    } else if constexpr (op == Op::ld_r_m) {
      r[d.a] = B::read(e, c.hl());
    } else if constexpr (op == Op::ld_m_r) {
      B::write(e, c.hl(), r[d.a]);
    } else if constexpr (op == Op::alu_r) {
      alu::alu8(c, d.a, r[d.b]);
    } else if constexpr (op == Op::alu_m) {
      alu::alu8(c, d.a, B::read(e, c.hl()));
    } else if constexpr (op == Op::alu_n) {
      alu::alu8(c, d.a, B::fetch(e));
    } else if constexpr (op == Op::pop) {
      const uint16_t v = B::pop(e);
      if (d.a == 3) {
        r[kA] = static_cast<uint8_t>(v >> 8);
        c.set_f(static_cast<uint8_t>(v));
      } else {
        c.set_pair(2 * d.a, v);
      }
    } else if constexpr (op == Op::push) {
      if (d.a == 3) B::push(e, static_cast<uint16_t>(r[kA] << 8 | c.pack_flags_S00()));
      else B::push(e, c.pair(2 * d.a));
    } else if constexpr (op == Op::jp) {
      c.pc = B::fetch16(e);
      jumped(e);
    } else if constexpr (op == Op::call) {
      const uint16_t nn = B::fetch16(e);
      B::push(e, return_address(e));
      c.pc = nn;
      jumped(e);
    } else if constexpr (op == Op::rst) {
      B::push(e, return_address(e));
      c.pc = static_cast<uint16_t>(d.a * 8);
      jumped(e);
    } else if constexpr (op == Op::ret) {
      c.pc = B::pop(e);
      jumped(e);
    } else if constexpr (op == Op::out_n_a) {
      B::out(e, B::fetch(e), r[kA]);
    } else if constexpr (op == Op::in_a_n) {
      r[kA] = B::in(e, B::fetch(e));
    } else if constexpr (op == Op::exx) {
      for (int i = 0; i < 6; ++i) std::swap(r[i], c.alt[i]);
    } else if constexpr (op == Op::ex_sp_hl) {
      const uint8_t lo = B::read(e, c.sp), hi = B::read(e, static_cast<uint16_t>(c.sp + 1));
      B::write(e, c.sp, r[kL]);
      B::write(e, static_cast<uint16_t>(c.sp + 1), r[kH]);
      r[kL] = lo;
      r[kH] = hi;
    } else if constexpr (op == Op::jp_hl) {
      c.pc = c.hl();
      jumped(e);
    } else if constexpr (op == Op::ex_de_hl) {
      std::swap(r[kD], r[kH]);
      std::swap(r[kE], r[kL]);
    } else if constexpr (op == Op::di) {
      c.iff1 = c.iff2 = 0;
    } else if constexpr (op == Op::ei) {
      c.iff1 = c.iff2 = 1;
      e.run.window = false;
    } else if constexpr (op == Op::ld_sp_hl) {
      c.sp = c.hl();
    } else {
      static_assert(op == Op::nop, "unprefixed operation without code");
    }
    charge<G::main, OP>(e);
  }
}

// --- CB ----------------------------------------------------------------------

template <class M, int OP>
Z80_HOT_INLINE inline void exec_cb(Engine& e) {
  constexpr Decoded d = kCbDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  if constexpr (op == Op::illegal) {
    illegal<2>(e);
  } else {
    if constexpr (op == Op::rot_r) {
      c.r[d.b] = alu::rotate(c, d.a, c.r[d.b]);
    } else if constexpr (op == Op::bit_r) {
      alu::bit(c, d.a, c.r[d.b]);
    } else if constexpr (op == Op::res_r) {
      c.r[d.b] &= static_cast<uint8_t>(~(1 << d.a));
    } else if constexpr (op == Op::set_r) {
      c.r[d.b] |= static_cast<uint8_t>(1 << d.a);
    } else if constexpr (op == Op::bit_m) {
      alu::bit(c, d.a, B::read(e, c.hl()));
    } else {
      const uint16_t a = c.hl();
      const uint8_t v = B::read(e, a);
      if constexpr (op == Op::rot_m) B::write(e, a, alu::rotate(c, d.a, v));
      else if constexpr (op == Op::res_m) B::write(e, a, static_cast<uint8_t>(v & ~(1 << d.a)));
      else B::write(e, a, static_cast<uint8_t>(v | (1 << d.a)));
    }
    charge<G::cb, OP>(e);
  }
}

// --- ED, both processors -----------------------------------------------------

// Block I/O: on the Z80 N is set; on the HD64180 it is bit 7 of one more
// read of port C after the transfer.
template <class M>
inline void block_io_n(Engine& e) {
  if (e.settings.processor == 0) e.cpu.fn = 1;
  else e.cpu.fn = Bus<M>::in(e, e.cpu.r[kC]) & 0x80;
}

template <class M, int OP>
Z80_HOT_INLINE inline void exec_ed(Engine& e) {
  constexpr Decoded d = kEdDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::ldi || op == Op::ldd || op == Op::ldir || op == Op::lddr) {
    constexpr int step = (op == Op::ldi || op == Op::ldir) ? 1 : -1;
    constexpr bool repeat = op == Op::ldir || op == Op::lddr;
    const uint16_t hl = c.hl(), de = c.de();
    B::write(e, de, B::read(e, hl));
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    c.set_pair(kD, static_cast<uint16_t>(de + step));
    const uint16_t bc = static_cast<uint16_t>(c.bc() - 1);
    c.set_pair(kB, bc);
    c.fh = c.fn = 0;
    c.fpv = bc != 0;
    const bool again = repeat && bc != 0;
    if (again) c.pc = static_cast<uint16_t>(c.pc - 2);
    charge<G::ed, OP>(e, again);
  } else if constexpr (op == Op::cpi || op == Op::cpd || op == Op::cpir || op == Op::cpdr) {
    constexpr int step = (op == Op::cpi || op == Op::cpir) ? 1 : -1;
    constexpr bool repeat = op == Op::cpir || op == Op::cpdr;
    const uint16_t hl = c.hl();
    const uint8_t v = B::read(e, hl), a = r[kA];
    const uint8_t res = static_cast<uint8_t>(a - v);
    c.fs = res & 0x80;
    c.fz = a == v;
    c.fh = (a & 15) < (v & 15);
    c.fn = 1;
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    const uint16_t bc = static_cast<uint16_t>(c.bc() - 1);
    c.set_pair(kB, bc);
    c.fpv = bc != 0;
    const bool again = repeat && bc != 0 && !c.fz;
    if (again) c.pc = static_cast<uint16_t>(c.pc - 2);
    charge<G::ed, OP>(e, again);
  } else if constexpr (op == Op::ini || op == Op::ind || op == Op::inir || op == Op::indr) {
    constexpr int step = (op == Op::ini || op == Op::inir) ? 1 : -1;
    constexpr bool repeat = op == Op::inir || op == Op::indr;
    const uint16_t hl = c.hl();
    B::write(e, hl, B::in(e, r[kC]));
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    --r[kB];
    c.fz = r[kB] == 0;
    block_io_n<M>(e);
    const bool again = repeat && r[kB] != 0;
    if (again) c.pc = static_cast<uint16_t>(c.pc - 2);
    charge<G::ed, OP>(e, again);
  } else if constexpr (op == Op::outi || op == Op::outd || op == Op::otir || op == Op::otdr) {
    constexpr int step = (op == Op::outi || op == Op::otir) ? 1 : -1;
    constexpr bool repeat = op == Op::otir || op == Op::otdr;
    const uint16_t hl = c.hl();
    B::out(e, r[kC], B::read(e, hl));
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    --r[kB];
    c.fz = r[kB] == 0;
    block_io_n<M>(e);
    const bool again = repeat && r[kB] != 0;
    if (again) c.pc = static_cast<uint16_t>(c.pc - 2);
    charge<G::ed, OP>(e, again);
  } else {
    if constexpr (op == Op::in_r_c || op == Op::in_c) {
      const uint8_t v = B::in(e, c.bc());
      const uint16_t keep_c = c.fc;
      alu::logic_flags(c, v, false);
      c.fc = keep_c;
      if constexpr (op == Op::in_r_c) r[d.a] = v;
    } else if constexpr (op == Op::out_c_r) {
      B::out(e, c.bc(), r[d.a]);
    } else if constexpr (op == Op::sbc_hl) {
      c.set_pair(kH, alu::sbc16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::adc_hl) {
      c.set_pair(kH, alu::adc16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::ld_nn_pair) {
      B::write16(e, B::fetch16(e), get_rr(c, d.a));
    } else if constexpr (op == Op::ld_pair_nn) {
      set_rr(c, d.a, B::read16(e, B::fetch16(e)));
    } else if constexpr (op == Op::neg) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(-a);
      c.fs = r[kA] & 0x80;
      c.fz = r[kA] == 0;
      c.fh = (a & 15) != 0;
      c.fpv = a == 0x80;
      c.fn = 1;
      c.fc = a != 0;
    } else if constexpr (op == Op::retn) {
      c.pc = B::pop(e);
      c.iff1 = c.iff2;
      jumped(e);
    } else if constexpr (op == Op::reti) {
      c.pc = B::pop(e);
      jumped(e);
    } else if constexpr (op == Op::im) {
      c.im_code = d.a;
    } else if constexpr (op == Op::ld_i_a) {
      c.i = r[kA];
    } else if constexpr (op == Op::ld_r_a) {
      c.set_r(r[kA]);
    } else if constexpr (op == Op::ld_a_i || op == Op::ld_a_r) {
      r[kA] = op == Op::ld_a_i ? c.i : c.r_value();
      c.fs = r[kA] & 0x80;
      c.fz = r[kA] == 0;
      c.fh = c.fn = 0;
      c.fpv = c.iff2;
    } else if constexpr (op == Op::rrd || op == Op::rld) {
      const uint16_t hl = c.hl();
      const uint8_t v = B::read(e, hl), a = r[kA];
      if constexpr (op == Op::rrd) {
        B::write(e, hl, static_cast<uint8_t>(a << 4 | v >> 4));
        r[kA] = static_cast<uint8_t>((a & 0xF0) | (v & 0x0F));
      } else {
        B::write(e, hl, static_cast<uint8_t>(v << 4 | (a & 0x0F)));
        r[kA] = static_cast<uint8_t>((a & 0xF0) | v >> 4);
      }
      const uint16_t keep_c = c.fc;
      alu::logic_flags(c, r[kA], false);
      c.fc = keep_c;
    } else {
      static_assert(op == Op::illegal, "ED operation without code");
    }
    charge<G::ed, OP>(e);
  }
}

// --- ED, HD64180 only --------------------------------------------------------

template <class M, int OP>
Z80_HOT_INLINE inline void exec_ed180(Engine& e) {
  constexpr Decoded d = kEd180Decode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::slp) {
    c.pc = static_cast<uint16_t>(c.pc - 2);
    stop_run(e, "SLP instruction at ", 0);
  } else if constexpr (op == Op::otim || op == Op::otdm || op == Op::otimr || op == Op::otdmr) {
    constexpr int step = (op == Op::otim || op == Op::otimr) ? 1 : -1;
    constexpr bool repeat = op == Op::otimr || op == Op::otdmr;
    const uint16_t hl = c.hl();
    const uint8_t v = B::read(e, hl);
    B::out(e, r[kC], v);
    c.set_pair(kH, static_cast<uint16_t>(hl + step));
    r[kC] = static_cast<uint8_t>(r[kC] + step);
    const uint8_t old_b = r[kB]--;
    c.fs = r[kB] & 0x80;
    c.fz = r[kB] == 0;
    c.fh = (old_b & 15) == 0;
    c.fpv = kParity[r[kB]];
    c.fn = v & 0x80;
    c.fc = old_b == 0;
    const bool again = repeat && r[kB] != 0;
    if (again) c.pc = static_cast<uint16_t>(c.pc - 2);
    charge<G::ed180, OP>(e, again);
  } else {
    if constexpr (op == Op::in0_r || op == Op::in0) {
      const uint8_t v = B::in(e, B::fetch(e));
      const uint16_t keep_c = c.fc;
      alu::logic_flags(c, v, false);
      c.fc = keep_c;
      if constexpr (op == Op::in0_r) r[d.a] = v;
    } else if constexpr (op == Op::out0_r) {
      B::out(e, B::fetch(e), r[d.a]);
    } else if constexpr (op == Op::tst_r) {
      alu::logic_flags(c, r[kA] & r[d.a], true);
    } else if constexpr (op == Op::tst_m) {
      alu::logic_flags(c, r[kA] & B::read(e, c.hl()), true);
    } else if constexpr (op == Op::tst_n) {
      alu::logic_flags(c, r[kA] & B::fetch(e), true);
    } else if constexpr (op == Op::tstio) {
      const uint8_t n = B::fetch(e);
      alu::logic_flags(c, B::in(e, r[kC]) & n, true);
    } else if constexpr (op == Op::mlt) {
      const uint16_t v = get_rr(c, d.a);
      set_rr(c, d.a, static_cast<uint16_t>((v >> 8) * (v & 0xFF)));
    } else {
      static_assert(op == Op::illegal, "HD64180 operation without code");
    }
    charge<G::ed180, OP>(e);
  }
}

// --- DD / FD -----------------------------------------------------------------

template <class M, int OP>
Z80_HOT_INLINE inline void exec_index(Engine& e) {
  constexpr Decoded d = kIndexDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint16_t& x = *e.run.index;
  if constexpr (op == Op::index_cb) {
    e.run.operand_address = B::indexed(e);
    dispatch_index_cb<M>(e, B::fetch(e));
    return;
  } else {
    if constexpr (op == Op::add_x_rr) {
      const uint16_t v = d.a == 2 ? x : get_rr(c, d.a);
      x = alu::add16(c, x, v);
    } else if constexpr (op == Op::ld_x_nn) {
      x = B::fetch16(e);
    } else if constexpr (op == Op::ld_nn_x) {
      B::write16(e, B::fetch16(e), x);
    } else if constexpr (op == Op::ld_x_ind) {
      x = B::read16(e, B::fetch16(e));
    } else if constexpr (op == Op::inc_x) {
      ++x;
    } else if constexpr (op == Op::dec_x) {
      --x;
    } else if constexpr (op == Op::inc_xd) {
      const uint16_t a = B::indexed(e);
      B::write(e, a, alu::inc8(c, B::read(e, a)));
    } else if constexpr (op == Op::dec_xd) {
      const uint16_t a = B::indexed(e);
      B::write(e, a, alu::dec8(c, B::read(e, a)));
    } else if constexpr (op == Op::ld_xd_n) {
      const uint16_t a = B::indexed(e);
      B::write(e, a, B::fetch(e));
    } else if constexpr (op == Op::ld_r_xd) {
      c.r[d.a] = B::read(e, B::indexed(e));
    } else if constexpr (op == Op::ld_xd_r) {
      B::write(e, B::indexed(e), c.r[d.a]);
    } else if constexpr (op == Op::alu_xd) {
      alu::alu8(c, d.a, B::read(e, B::indexed(e)));
    } else if constexpr (op == Op::pop_x) {
      x = B::pop(e);
    } else if constexpr (op == Op::push_x) {
      B::push(e, x);
    } else if constexpr (op == Op::ex_sp_x) {
      const uint8_t lo = B::read(e, c.sp), hi = B::read(e, static_cast<uint16_t>(c.sp + 1));
      B::write(e, c.sp, static_cast<uint8_t>(x));
      B::write(e, static_cast<uint16_t>(c.sp + 1), static_cast<uint8_t>(x >> 8));
      x = static_cast<uint16_t>(hi << 8 | lo);
    } else if constexpr (op == Op::jp_x) {
      c.pc = x;
      jumped(e);
    } else if constexpr (op == Op::ld_sp_x) {
      c.sp = x;
    } else {
      static_assert(op == Op::illegal, "index operation without code");
    }
    charge<G::index, OP>(e);
  }
}

template <class M, int OP>
Z80_HOT_INLINE inline void exec_index_cb(Engine& e) {
  constexpr Decoded d = kIndexCbDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  if constexpr (op == Op::illegal) {
    illegal<4>(e);
  } else {
    const uint16_t a = e.run.operand_address;
    const uint8_t v = B::read(e, a);
    if constexpr (op == Op::bit_xd) alu::bit(c, d.a, v);
    else if constexpr (op == Op::rot_xd) B::write(e, a, alu::rotate(c, d.a, v));
    else if constexpr (op == Op::res_xd) B::write(e, a, static_cast<uint8_t>(v & ~(1 << d.a)));
    else B::write(e, a, static_cast<uint8_t>(v | (1 << d.a)));
    charge<G::index_cb, OP>(e);
  }
}

// Register field 4 and 5 name the index register's halves.
inline uint8_t half_or_reg(const Engine& e, int f) {
  if (f == kH) return static_cast<uint8_t>(*e.run.index >> 8);
  if (f == kL) return static_cast<uint8_t>(*e.run.index);
  return e.cpu.r[f];
}
inline void set_half_or_reg(Engine& e, int f, uint8_t v) {
  uint16_t& x = *e.run.index;
  if (f == kH) x = static_cast<uint16_t>((x & 0x00FF) | v << 8);
  else if (f == kL) x = static_cast<uint16_t>((x & 0xFF00) | v);
  else e.cpu.r[f] = v;
}

template <class M, int OP>
Z80_HOT_INLINE inline void exec_index_undoc(Engine& e) {
  constexpr Decoded d = kIndexUndocDecode[OP];
  constexpr Op op = d.op;
  CpuState& c = e.cpu;
  if constexpr (op == Op::inc_h) {
    set_half_or_reg(e, d.a, alu::inc8(c, half_or_reg(e, d.a)));
  } else if constexpr (op == Op::dec_h) {
    set_half_or_reg(e, d.a, alu::dec8(c, half_or_reg(e, d.a)));
  } else if constexpr (op == Op::ld_h_n) {
    set_half_or_reg(e, d.a, Bus<M>::fetch(e));
  } else if constexpr (op == Op::ld_h_h) {
    set_half_or_reg(e, d.a, half_or_reg(e, d.b));
  } else if constexpr (op == Op::alu_h) {
    alu::alu8(c, d.a, half_or_reg(e, d.b));
  } else {
    static_assert(op == Op::illegal, "undocumented operation without code");
  }
  charge<G::index_undoc, OP>(e);
}

// --- dispatch ----------------------------------------------------------------

// Every decoding group dispatches by a switch generated from its decode table:
// each handler is inlined into its case, so an instruction costs no call, and
// what the run loop holds stays in registers across it. The groups that
// depend on the processor or on "-uu" choose their handler per opcode here.

template <class M, int OP, bool HD64180>
Z80_HOT_INLINE inline void run_ed(Engine& e) {
  if constexpr (kEdDecode[OP].op != Op::illegal) exec_ed<M, OP>(e);
  else if constexpr (HD64180 && kEd180Decode[OP].op != Op::illegal) exec_ed180<M, OP>(e);
  else illegal<2>(e);
}

template <class M, int OP, bool UNDOCUMENTED>
Z80_HOT_INLINE inline void run_index(Engine& e) {
  if constexpr (kIndexDecode[OP].op != Op::illegal) exec_index<M, OP>(e);
  else if constexpr (UNDOCUMENTED && kIndexUndocDecode[OP].op != Op::illegal)
    exec_index_undoc<M, OP>(e);
  else illegal<2>(e);
}

#define RIMZ80_CASE(CALL, n) \
  case (n): CALL(n); break;
#define RIMZ80_CASE4(C, n) RIMZ80_CASE(C, n) RIMZ80_CASE(C, n + 1) RIMZ80_CASE(C, n + 2) RIMZ80_CASE(C, n + 3)
#define RIMZ80_CASE16(C, n) \
  RIMZ80_CASE4(C, n) RIMZ80_CASE4(C, n + 4) RIMZ80_CASE4(C, n + 8) RIMZ80_CASE4(C, n + 12)
#define RIMZ80_CASE64(C, n) \
  RIMZ80_CASE16(C, n) RIMZ80_CASE16(C, n + 16) RIMZ80_CASE16(C, n + 32) RIMZ80_CASE16(C, n + 48)
#define RIMZ80_SWITCH(C, value)                                                  \
  switch (value) {                                                               \
    RIMZ80_CASE64(C, 0) RIMZ80_CASE64(C, 64) RIMZ80_CASE64(C, 128) RIMZ80_CASE64(C, 192) \
  }

#define RIMZ80_MAIN(n) exec_main<M, (n)>(e)
#define RIMZ80_CB(n) exec_cb<M, (n)>(e)
#define RIMZ80_INDEX_CB(n) exec_index_cb<M, (n)>(e)
#define RIMZ80_ED_Z80(n) run_ed<M, (n), false>(e)
#define RIMZ80_ED_HD64180(n) run_ed<M, (n), true>(e)
#define RIMZ80_INDEX_PLAIN(n) run_index<M, (n), false>(e)
#define RIMZ80_INDEX_UU(n) run_index<M, (n), true>(e)

template <class M>
Z80_HOT_INLINE inline void dispatch_main(Engine& e, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_MAIN, op)
}

template <class M>
Z80_HOT_INLINE inline void dispatch_cb(Engine& e, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_CB, op)
}

template <class M>
Z80_HOT_INLINE inline void dispatch_index_cb(Engine& e, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_INDEX_CB, op)
}

template <class M>
Z80_HOT_INLINE inline void dispatch_ed(Engine& e, uint8_t op) {
  if (e.settings.processor == 1) {
    RIMZ80_SWITCH(RIMZ80_ED_HD64180, op)
  } else {
    RIMZ80_SWITCH(RIMZ80_ED_Z80, op)
  }
}

template <class M>
Z80_HOT_INLINE inline void dispatch_index(Engine& e, uint8_t op) {
  if (e.settings.undocumented) {
    RIMZ80_SWITCH(RIMZ80_INDEX_UU, op)
  } else {
    RIMZ80_SWITCH(RIMZ80_INDEX_PLAIN, op)
  }
}

#undef RIMZ80_INDEX_UU
#undef RIMZ80_INDEX_PLAIN
#undef RIMZ80_ED_HD64180
#undef RIMZ80_ED_Z80
#undef RIMZ80_INDEX_CB
#undef RIMZ80_CB
#undef RIMZ80_MAIN
#undef RIMZ80_SWITCH
#undef RIMZ80_CASE64
#undef RIMZ80_CASE16
#undef RIMZ80_CASE4
#undef RIMZ80_CASE

// --- the run loop ------------------------------------------------------------

constexpr uint16_t kPollInterval = 16384;

template <class M>
void run_loop(Engine& e) {
  CpuState& c = e.cpu;
  RunLocal& run = e.run;
  run = RunLocal{};
  e.set_fetch_source_S00(false);
  const RunRecord& rec = *e.mem.events;
  uint16_t countdown = 1;
  // The opcode fetch makes the breakpoint test of the instruction before it,
  // so the first instruction of a run, which has none, runs even when a
  // breakpoint is at it.
  bool test_break = false;
  for (;;) {
    const uint32_t start = c.cycles;
    uint8_t op;
    if (!M::fetch_opcode(e, test_break, op)) return;
    test_break = true;
    for (;;) {
      dispatch_main<M>(e, op);
      if (run.bus_executing) {
        run.bus_executing = false;
        e.set_fetch_source_S00(false);
        if (run.restore_pending) {
          c.pc = run.saved_pc;
          run.restore_pending = false;
        }
      }
      if (e.simulated_interrupts) {
        const uint32_t end = c.cycles;
        if (end >= e.interrupt_due || end < start) [[unlikely]] {
          e.tick_skipped = false;
          interrupt_tick_M70(start, end - start);
        } else {
          e.tick_skipped = true;
          e.skipped_tick_start = start;
        }
      }
      if (countdown-- == 0) {
        countdown = kPollInterval;
        if (poll_host_T00()) {
          e.stop_requested = true;
          return;
        }
      }
      if (e.pending.count == 0 || !run.window) [[likely]]
        break;
      uint16_t new_pc = 0;
      const Acceptance a = e.accept_interrupt_S00(c.im_code, c.i, new_pc);
      if (a == Acceptance::bus_instruction) {
        run.bus_executing = true;
        e.set_fetch_source_S00(true);
        run.saved_pc = c.pc;
        run.restore_pending = true;
        c.pc = 0;
        op = M::fetch(e, c.pc++);
        continue;  // the bus instruction runs within this instruction cycle
      }
      if (a == Acceptance::new_pc) {
        Bus<M>::push(e, c.pc);
        c.pc = new_pc;
      }
      break;
    }
    run.window = true;
    // An access event stops the run after its instruction, a step after
    // one instruction; a FETCH bit at PC is found by the next opcode fetch.
    if (rec.count >= 2 || !e.go_mode) [[unlikely]] {
      breakpoint_test<M>(e);
      return;
    }
  }
}

}  // namespace

void Engine::select_timing() {
  timing = settings.processor == 1 ? &kHd64180Timing : &kZ80Timing;
}

void Engine::run_S00() {
  select_timing();
  mem.executed_marked = true;  // every fetch marks its byte executed
  if (settings.mmu) run_loop<MmuModel>(*this);
  else run_loop<FlatModel>(*this);
}

// Interrupt acceptance pushes and reads through the installed model.
Acceptance Engine::accept_interrupt_S00(uint8_t mode_code, uint8_t i, uint16_t& new_pc) {
  const int head = pending.first_from(0);
  if (head < 0) return Acceptance::none;
  int source = head;
  if (head >= 2) {
    if (!cpu.iff1) return Acceptance::none;
    for (; source >= 0; source = pending.first_from(source + 1)) {
      if (source == 2 && mode_code != kIm0) continue;
      if (source == 3 && mode_code != kIm1) continue;
      if (source == 4 && mode_code != kIm2) continue;
      break;
    }
    if (source < 0) return Acceptance::none;
    cpu.iff1 = cpu.iff2 = 0;
  }
  if (source > 13) {
    set_message_text_M00(MessageTable::error, "Illegal Interrupt Source");
    stop_run(*this, "Illegal Interrupt Source", 130);
  }
  const PendingInterrupts::Entry entry = pending.entry[source];
  Acceptance result = Acceptance::new_pc;
  switch (source) {
    case 0:
      reset_cpu_S00();  // also gives back every pending token, this one included
      return Acceptance::reset;
    case 1:
      cpu.iff2 = cpu.iff1;
      cpu.iff1 = 0;
      new_pc = 0x66;
      cpu.cycles += 14;
      break;
    case 2: {
      const uint32_t data = entry.data;
      int n = 1;
      if (data >> 24) n = 4;
      else if (data >> 16) n = 3;
      else if (data >> 8) n = 2;
      else if (data == 0) n = 4;
      for (int k = 0; k < n; ++k) cpu.bus[k] = static_cast<uint8_t>(data >> (8 * (n - 1 - k)));
      cpu.cycles += 5;
      result = Acceptance::bus_instruction;
      break;
    }
    case 3:
      new_pc = 0x38;
      cpu.cycles += 14;
      break;
    case 4: {
      const uint16_t vector = static_cast<uint16_t>(i << 8 | (entry.data & 0xFF));
      const uint8_t lo = access.data_read(*this, vector);
      new_pc = static_cast<uint16_t>(lo | access.data_read(*this, vector + 1) << 8);
      cpu.cycles += 18;
      break;
    }
    default: {
      const uint8_t il = port_read(kPortIl);
      const uint16_t vector =
          static_cast<uint16_t>((i << 8) + (il & 0xE0) + 2 * (source - 5));
      const uint8_t lo = access.data_read(*this, vector);
      new_pc = static_cast<uint16_t>(lo | access.data_read(*this, vector + 1) << 8);
      cpu.cycles += 18;
      break;
    }
  }
  pending.present[source >> 6] &= ~(uint64_t{1} << (source & 63));
  --pending.count;
  interrupt_done_M70(entry.token);
  if (result == Acceptance::new_pc && validateAddress_P10(new_pc, kMemBanked, 1)) {
    set_message_text_M00(MessageTable::error, "Illegal ISR address");
    stop_run(*this, "Illegal ISR address", 130);
  }
  return result;
}

}  // namespace rimz80
