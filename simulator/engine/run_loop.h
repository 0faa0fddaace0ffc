// The run loop and the unprefixed group's handlers, generated at compile
// time from its decode table, as templates over the memory model. Each model
// instantiates them in its own file (run_loop_flat.cpp, run_loop_mmu.cpp,
// and the forms without data checks, run_loop_*_plain.cpp and
// run_loop_*_breaks.cpp),
// so the loops compile apart. The unprefixed and DD/FD handlers are
// inlined into the loop's switches, so those instructions make no call; CB
// and ED call their group's dispatch.
#pragma once

#include <cstdint>
#include <utility>

#include "simulator/engine/alu.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/engine.h"
#include "simulator/engine/handler_support.h"
#include "simulator/engine/handlers_index.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80::interp {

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
      e.run.attention = true;
    } else if constexpr (op == Op::ld_sp_hl) {
      c.sp = c.hl();
    } else {
      static_assert(op == Op::nop, "unprefixed operation without code");
    }
    charge<G::main, OP>(e);
  }
}

// --- dispatch ----------------------------------------------------------------

// The unprefixed group's switch is inlined into the run loop; a prefix
// calls its group's dispatch.
#define RIMZ80_MAIN(n) exec_main<M, (n)>(e)

template <class M>
Z80_HOT_INLINE inline void dispatch_main(Engine& e, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_MAIN, op)
}

#undef RIMZ80_MAIN

// An instruction from the interrupt bus (IM 0) runs through the same
// handlers as any other, over the model whose fetch reads the bus buffer.
// Each model instantiates it in its own file (bus_instruction_flat.cpp,
// bus_instruction_mmu.cpp), apart from the run loop.
template <class M>
void run_bus_instruction(Engine& e, uint8_t op) {
  dispatch_main<BusFetch<M>>(e, op);
}

// --- the run loop ------------------------------------------------------------

constexpr uint16_t kPollInterval = 16384;

// Runs until a stop; a loop over a plain model returns true instead when a
// check attribute is set during the run, for the checked model's loop to go
// on with `resumed`.
template <class M>
bool run_loop(Engine& e, bool resumed) {
  using Checked = typename M::Checked;
  CpuState& c = e.cpu;
  RunLocal& run = e.run;
  if (resumed) {
    run.attention = true;
  } else {
    run = RunLocal{};
    e.set_fetch_source_S00(false);
  }
  const RunRecord& rec = *e.mem.events;
  uint16_t countdown = 1;
  for (;;) {
    const uint32_t start = c.cycles;
    uint8_t op;
    if (!M::fetch_opcode(e, op)) return false;
    dispatch_main<M>(e, op);
    // After the instruction: the tick, the poll and interrupt acceptance,
    // again after a bus instruction, which runs within the same cycle.
    for (;;) {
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
          return false;
        }
      }
      if (!run.attention) [[likely]]
        break;
      if (e.pending.count == 0 || !run.window) break;
      uint16_t new_pc = 0;
      const Acceptance a = e.accept_interrupt_S00(c.im_code, c.i, new_pc);
      if (a == Acceptance::bus_instruction) {
        run.bus_executing = true;
        e.set_fetch_source_S00(true);
        run.saved_pc = c.pc;
        run.restore_pending = true;
        c.pc = 0;
        run_bus_instruction<Checked>(e, BusFetch<Checked>::fetch(e, c.pc++));
        run.bus_executing = false;
        e.set_fetch_source_S00(false);
        if (run.restore_pending) {
          c.pc = run.saved_pc;
          run.restore_pending = false;
        }
        continue;
      }
      if (a == Acceptance::new_pc) {
        Bus<M>::push(e, c.pc);
        c.pc = new_pc;
      }
      break;
    }
    if (run.attention) [[unlikely]] {
      run.window = true;
      run.test_break = true;
      // An access event stops the run after its instruction, a step after
      // one instruction; a FETCH bit at PC is found by the next opcode fetch.
      if (rec.count >= 2 || !e.go_mode) {
        breakpoint_test<M>(e);
        return false;
      }
      run.attention = e.pending.count != 0;
      if constexpr (M::kPlain)
        if (!M::admits(e.mem)) return true;
    }
  }
}

}  // namespace rimz80::interp
