// The DD and FD groups: the instructions on IX or IY (X is 0 for IX, 1 for
// IY: each prefix has its own copy of the group), their DD CB d and FD CB d forms, and the undocumented
// forms on the index register's halves ("-uu").
#pragma once

#include <cstdint>

#include "simulator/engine/alu.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/handler_support.h"

namespace rimz80::interp {

// Declared ahead because exec_index calls it, while its body needs exec_index_cb further down.
template <class M>
Z80_HOT_INLINE inline void dispatch_index_cb(Engine& e, Hot& h, uint8_t op);

// Returns a reference, so the handlers change IX or IY in place.
template <int X>
Z80_HOT_INLINE inline uint16_t& index_register(CpuState& c) {
  return X ? c.iy : c.ix;
}

// IX+d or IY+d.
Z80_HOT_INLINE inline uint16_t index_plus(uint16_t x, uint8_t d) {
  // The displacement is signed and the sum wraps at 16 bits: 0x1000 with 0xFE gives 0x0FFE, and
  // 0xFFFF with 0x01 gives 0x0000.
  return static_cast<uint16_t>(x + static_cast<int8_t>(d));
}

// IX+d or IY+d with the displacement fetched now.
template <class M>
Z80_HOT_INLINE inline uint16_t indexed(Engine& e, Hot& h, uint16_t x) {
  // Each call moves PC on by one byte, so a handler that reads and writes the operand must call it
  // once and keep the address.
  return index_plus(x, Bus<M>::fetch(e, h));
}

// Runs one documented DD or FD instruction. PC must be past the prefix and the second byte,
// because the displacement and immediate bytes are fetched from there.
template <class M, int X, int OP>
Z80_HOT_INLINE inline void exec_index(Engine& e, Hot& h) {
  constexpr Decoded d = kIndexDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint16_t& x = index_register<X>(c);
  if constexpr (op == Op::index_cb) {
    const uint16_t d_op = B::fetch16(e, h);  // the displacement, then the operation
    // exec_index_cb gets its address through this field, so it must be set before the dispatch.
    e.run.operand_address = index_plus(x, static_cast<uint8_t>(d_op));
    dispatch_index_cb<M>(e, h, static_cast<uint8_t>(d_op >> 8));
    // The CB form has already charged its own cycles; going on to the charge below would count the
    // instruction twice.
    return;
  } else {
    if constexpr (op == Op::add_x_rr) {
      // Pair field 2 stands for the index register itself (ADD IX,IX); get_rr would give HL.
      const uint16_t v = d.a == 2 ? x : get_rr(c, d.a);
      x = alu::add16(c, x, v);
    } else if constexpr (op == Op::ld_x_nn) {
      x = B::fetch16(e, h);
    } else if constexpr (op == Op::ld_nn_x) {
      B::write16(e, B::fetch16(e, h), x);
    } else if constexpr (op == Op::ld_x_ind) {
      x = B::read16(e, B::fetch16(e, h));
    } else if constexpr (op == Op::inc_x) {
      ++x;
    } else if constexpr (op == Op::dec_x) {
      --x;
    } else if constexpr (op == Op::inc_xd) {
      const uint16_t a = indexed<M>(e, h, x);
      B::write(e, a, alu::inc8(c, B::read(e, a)));
    } else if constexpr (op == Op::dec_xd) {
      const uint16_t a = indexed<M>(e, h, x);
      B::write(e, a, alu::dec8(c, B::read(e, a)));
    } else if constexpr (op == Op::ld_xd_n) {
      const uint16_t d_n = B::fetch16(e, h);  // the displacement, then the byte
      // After the displacement 0x05 and the byte 0x7F, d_n is 0x7F05, and 0x7F is written to IX+5.
      B::write(e, index_plus(x, static_cast<uint8_t>(d_n)), static_cast<uint8_t>(d_n >> 8));
    } else if constexpr (op == Op::ld_r_xd) {
      // Register fields 4 and 5 are the real H and L here; only the undocumented forms turn them
      // into index halves.
      c.r[d.a] = B::read(e, indexed<M>(e, h, x));
    } else if constexpr (op == Op::ld_xd_r) {
      B::write(e, indexed<M>(e, h, x), c.r[d.a]);
    } else if constexpr (op == Op::alu_xd) {
      alu::alu8(c, d.a, B::read(e, indexed<M>(e, h, x)));
    } else if constexpr (op == Op::pop_x) {
      x = B::pop(e);
    } else if constexpr (op == Op::push_x) {
      B::push(e, x);
    } else if constexpr (op == Op::ex_sp_x) {
      // Both stack bytes are read before either is overwritten. SP itself does not move, and SP+1
      // wraps from 0xFFFF to 0.
      const uint8_t lo = B::read(e, c.sp), hi = B::read(e, static_cast<uint16_t>(c.sp + 1));
      B::write(e, c.sp, static_cast<uint8_t>(x));
      B::write(e, static_cast<uint16_t>(c.sp + 1), static_cast<uint8_t>(x >> 8));
      x = static_cast<uint16_t>(hi << 8 | lo);
    } else if constexpr (op == Op::jp_x) {
      // The jump goes to the value of the index register; no memory is read, despite the (IX) in
      // the usual notation.
      h.pc = x;
      jumped(e);
    } else if constexpr (op == Op::ld_sp_x) {
      c.sp = x;
    } else {
      static_assert(op == Op::illegal, "index operation without code");
    }
    charge<G::index, OP>(e, h);
  }
}

// Runs the operation of a DD CB d or FD CB d form. One copy serves both prefixes, since the
// address is already worked out and IX or IY is no longer needed.
template <class M, int OP>
Z80_HOT_INLINE inline void exec_index_cb(Engine& e, Hot& h) {
  constexpr Decoded d = kIndexCbDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  if constexpr (op == Op::illegal) {
    // PC is past prefix, CB, displacement and operation, so it takes four bytes to get back to the
    // start.
    illegal<4>(e, h);
  } else {
    const uint16_t a = e.run.operand_address;
    const uint8_t v = B::read(e, a);
    // BIT only tests the byte; the other forms write their result back to memory and to no
    // register.
    if constexpr (op == Op::bit_xd) alu::bit(c, d.a, v);
    else if constexpr (op == Op::rot_xd) B::write(e, a, alu::rotate(c, d.a, v));
    else if constexpr (op == Op::res_xd) B::write(e, a, static_cast<uint8_t>(v & ~(1 << d.a)));
    else B::write(e, a, static_cast<uint8_t>(v | (1 << d.a)));
    charge<G::index_cb, OP>(e, h);
  }
}

// Register field 4 and 5 name the index register's halves.
inline uint8_t half_or_reg(const Engine& e, uint16_t x, int f) {
  if (f == kH) return static_cast<uint8_t>(x >> 8);
  if (f == kL) return static_cast<uint8_t>(x);
  return e.cpu.r[f];
}
// Replaces one half and keeps the other: with x = 0x1234, field kH and v = 0xAB, x becomes 0xAB34.
// Other fields go to the plain register.
inline void set_half_or_reg(Engine& e, uint16_t& x, int f, uint8_t v) {
  if (f == kH) x = static_cast<uint16_t>((x & 0x00FF) | v << 8);
  else if (f == kL) x = static_cast<uint16_t>((x & 0xFF00) | v);
  else e.cpu.r[f] = v;
}

template <class M, int X, int OP>
Z80_HOT_INLINE inline void exec_index_undoc(Engine& e, Hot& h) {
  constexpr Decoded d = kIndexUndocDecode[OP];
  constexpr Op op = d.op;
  CpuState& c = e.cpu;
  uint16_t& x = index_register<X>(c);
  if constexpr (op == Op::inc_h) {
    set_half_or_reg(e, x, d.a, alu::inc8(c, half_or_reg(e, x, d.a)));
  } else if constexpr (op == Op::dec_h) {
    set_half_or_reg(e, x, d.a, alu::dec8(c, half_or_reg(e, x, d.a)));
  } else if constexpr (op == Op::ld_h_n) {
    set_half_or_reg(e, x, d.a, Bus<M>::fetch(e, h));
  } else if constexpr (op == Op::ld_h_h) {
    // Source and destination are both mapped, so fields 4 and 5 mean index halves on either side
    // and H and L themselves cannot be reached.
    set_half_or_reg(e, x, d.a, half_or_reg(e, x, d.b));
  } else if constexpr (op == Op::alu_h) {
    alu::alu8(c, d.a, half_or_reg(e, x, d.b));
  } else {
    static_assert(op == Op::illegal, "undocumented operation without code");
  }
  charge<G::index_undoc, OP>(e, h);
}

// The handler of each second byte: the undocumented forms test "-uu" when
// they run, so one switch serves both settings.
template <class M, int X, int OP>
Z80_HOT_INLINE inline void run_index(Engine& e, Hot& h) {
  // The documented table goes first, so "-uu" has no effect on a byte it defines. An undocumented
  // byte without the option stops the run like an illegal one.
  if constexpr (kIndexDecode[OP].op != Op::illegal) {
    exec_index<M, X, OP>(e, h);
  } else if constexpr (kIndexUndocDecode[OP].op != Op::illegal) {
    if (e.settings.undocumented) exec_index_undoc<M, X, OP>(e, h);
    else illegal<2>(e, h);
  } else {
    illegal<2>(e, h);
  }
}

// Both macros use the names M, X, e and h of the function they expand in, so they work only inside
// the dispatch functions below.
#define RIMZ80_INDEX_CB(n) exec_index_cb<M, (n)>(e, h)
#define RIMZ80_INDEX(n) run_index<M, X, (n)>(e, h)

template <class M>
Z80_HOT_INLINE inline void dispatch_index_cb(Engine& e, Hot& h, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_INDEX_CB, op)
}

// Takes the hot state by reference, unlike dispatch_cb and dispatch_ed, because it is inlined into
// the run loop and changes PC and cycles there directly.
template <class M, int X>
Z80_HOT_INLINE inline void dispatch_index(Engine& e, Hot& h, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_INDEX, op)
}

}  // namespace rimz80::interp
