// The run loop and the unprefixed group's handlers, generated at compile
// time from its decode table, as templates over the memory model. Each model
// instantiates them in its own file (run_loop_flat.cpp, run_loop_mmu.cpp,
// and the forms without data checks, run_loop_*_plain.cpp and
// run_loop_*_breaks.cpp, over flat memory also for runs with no interrupt
// order due, run_loop_flat_*_unordered.cpp), so the loops compile apart. The unprefixed and DD/FD handlers are
// inlined into the loop's switches, so those instructions make no call; CB
// and ED call their group's dispatch.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "simulator/engine/alu.h"
#include "simulator/engine/block_memory.h"
#include "simulator/engine/decode_tables.h"
#include "simulator/engine/engine.h"
#include "simulator/engine/handler_support.h"
#include "simulator/engine/handlers_index.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80::interp {

// --- unprefixed --------------------------------------------------------------

// The flags that the rotates of A, SCF and CCF keep.
constexpr uint8_t kKeptByRotateA = kFlagS | kFlagZ | kFlagPV;

template <class M, int OP>
Z80_HOT_INLINE inline void exec_main(Engine& e, Hot& h) {
  constexpr Decoded d = kMainDecode[OP];
  constexpr Op op = d.op;
  using B = Bus<M>;
  CpuState& c = e.cpu;
  uint8_t* r = c.r;
  if constexpr (op == Op::prefix_cb) {
    ++e.cpu.r_counter;
    const uint8_t next = B::fetch(e, h);
    copy_hot(h, dispatch_cb<M>(e, h.pc, h.cycles, next));
    return;
  } else if constexpr (op == Op::prefix_ed) {
    ++e.cpu.r_counter;
    const uint8_t next = B::fetch(e, h);
    copy_hot(h, dispatch_ed<M>(e, h.pc, h.cycles, next));
    return;
  } else if constexpr (op == Op::prefix_dd || op == Op::prefix_fd) {
    ++e.cpu.r_counter;
    const uint8_t next = B::fetch(e, h);
    dispatch_index<M, op == Op::prefix_fd>(e, h, next);
    return;
  } else if constexpr (op == Op::halt) {
    h.pc = static_cast<uint16_t>(h.pc - 1);
    stop_run(e, h, "HALT instruction at ", 0);
  } else if constexpr (op == Op::djnz) {
    const int8_t off = static_cast<int8_t>(B::fetch(e, h));
    const bool taken = --r[kB] != 0;
    if (taken) {
      h.pc = static_cast<uint16_t>(h.pc + off);
      jumped(e);
    }
    charge<G::main, OP>(e, h, taken);
  } else if constexpr (op == Op::jr_cc || op == Op::jr) {
    const int8_t off = static_cast<int8_t>(B::fetch(e, h));
    const bool taken = op == Op::jr || condition(c, d.a);
    if (taken) {
      h.pc = static_cast<uint16_t>(h.pc + off);
      jumped(e);
    }
    charge<G::main, OP>(e, h, taken);
  } else if constexpr (op == Op::ret_cc) {
    const bool taken = condition(c, d.a);
    if (taken) {
      h.pc = B::pop(e);
      jumped(e);
    }
    charge<G::main, OP>(e, h, taken);
  } else if constexpr (op == Op::jp_cc) {
    const uint16_t nn = B::fetch16(e, h);
    const bool taken = condition(c, d.a);
    if (taken) {
      h.pc = nn;
      jumped(e);
    }
    charge<G::main, OP>(e, h, taken);
  } else if constexpr (op == Op::call_cc) {
    const uint16_t nn = B::fetch16(e, h);
    const bool taken = condition(c, d.a);
    if (taken) {
      B::push(e, return_address(e, h));
      h.pc = nn;
      jumped(e);
    }
    charge<G::main, OP>(e, h, taken);
  } else {
    if constexpr (op == Op::nop) {
    } else if constexpr (op == Op::ld_rr_nn) {
      set_rr(c, d.a, B::fetch16(e, h));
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
      r[d.a] = B::fetch(e, h);
    } else if constexpr (op == Op::ld_m_n) {
      const uint8_t n = B::fetch(e, h);
      B::write(e, c.hl(), n);
    } else if constexpr (op == Op::rlca) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a << 1 | a >> 7);
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | a >> 7);
    } else if constexpr (op == Op::rrca) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a >> 1 | a << 7);
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | (a & 1));
    } else if constexpr (op == Op::rla) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a << 1 | (c.flags & kFlagC));
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | a >> 7);
    } else if constexpr (op == Op::rra) {
      const uint8_t a = r[kA];
      r[kA] = static_cast<uint8_t>(a >> 1 | (c.flags & kFlagC) << 7);
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | (a & 1));
    } else if constexpr (op == Op::ex_af) {
      c.pack_flags_S00();
      std::swap(r[kA], c.alt[kA]);
      std::swap(r[kF], c.alt[kF]);
      c.unpack_flags_S00();
    } else if constexpr (op == Op::add_hl_rr) {
      c.set_pair(kH, alu::add16(c, c.hl(), get_rr(c, d.a)));
    } else if constexpr (op == Op::ld_nn_hl) {
      B::write16(e, B::fetch16(e, h), c.hl());
    } else if constexpr (op == Op::ld_hl_nn) {
      c.set_pair(kH, B::read16(e, B::fetch16(e, h)));
    } else if constexpr (op == Op::ld_nn_a) {
      B::write(e, B::fetch16(e, h), r[kA]);
    } else if constexpr (op == Op::ld_a_nn) {
      r[kA] = B::read(e, B::fetch16(e, h));
    } else if constexpr (op == Op::daa) {
      alu::daa(c);
    } else if constexpr (op == Op::cpl) {
      r[kA] = static_cast<uint8_t>(~r[kA]);
      c.flags |= kFlagH | kFlagN;
    } else if constexpr (op == Op::scf) {
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | kFlagC);
    } else if constexpr (op == Op::ccf) {
      const uint8_t carry = c.flags & kFlagC;
      c.flags = static_cast<uint8_t>((c.flags & kKeptByRotateA) | (carry ? kFlagH : 0) |
                                     (carry ^ kFlagC));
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
      alu::alu8(c, d.a, B::fetch(e, h));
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
      h.pc = B::fetch16(e, h);
      jumped(e);
    } else if constexpr (op == Op::call) {
      const uint16_t nn = B::fetch16(e, h);
      B::push(e, return_address(e, h));
      h.pc = nn;
      jumped(e);
    } else if constexpr (op == Op::rst) {
      B::push(e, return_address(e, h));
      h.pc = static_cast<uint16_t>(d.a * 8);
      jumped(e);
    } else if constexpr (op == Op::ret) {
      h.pc = B::pop(e);
      jumped(e);
    } else if constexpr (op == Op::out_n_a) {
      B::out(e, h, B::fetch(e, h), r[kA]);
    } else if constexpr (op == Op::in_a_n) {
      r[kA] = B::in(e, h, B::fetch(e, h));
    } else if constexpr (op == Op::exx) {
      for (int i = 0; i < 6; ++i) std::swap(r[i], c.alt[i]);
    } else if constexpr (op == Op::ex_sp_hl) {
      const uint8_t lo = B::read(e, c.sp), hi = B::read(e, static_cast<uint16_t>(c.sp + 1));
      B::write(e, c.sp, r[kL]);
      B::write(e, static_cast<uint16_t>(c.sp + 1), r[kH]);
      r[kL] = lo;
      r[kH] = hi;
    } else if constexpr (op == Op::jp_hl) {
      h.pc = c.hl();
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
    charge<G::main, OP>(e, h);
  }
}

// --- dispatch ----------------------------------------------------------------

// The unprefixed group's switch is inlined into the run loop; a prefix
// calls its group's dispatch.
#define RIMZ80_MAIN(n) exec_main<M, (n)>(e, h)

template <class M>
Z80_HOT_INLINE inline void dispatch_main(Engine& e, Hot& h, uint8_t op) {
  RIMZ80_SWITCH(RIMZ80_MAIN, op)
}

#undef RIMZ80_MAIN

// An instruction from the interrupt bus (IM 0) runs through the same
// handlers as any other, over the model whose fetch reads the bus buffer.
// Each model instantiates it in its own file (bus_instruction_flat.cpp,
// bus_instruction_mmu.cpp), apart from the run loop.
template <class M>
Hot run_bus_instruction(Engine& e, Hot in, uint8_t op) {
  Hot h;
  copy_hot(h, in);
  dispatch_main<BusFetch<M>>(e, h, op);
  return Hot{h.pc, h.cycles};
}

// --- the run loop ------------------------------------------------------------

constexpr uint16_t kPollInterval = 16384;

// The unprefixed handlers are threaded: each ends with its own test for a
// quiet end of instruction (no tick due, no poll, no attention), its own
// opcode fetch and its own jump to the next handler, so the processor
// predicts each jump from the handler it leaves. Anything else goes to the
// full end of instruction. The labels are named by the opcode in hex. In a
// loop without data checks the ED handler first runs the further steps of a
// repeating block instruction at PC (block_memory.h); the test that follows
// is then the one for the end of its last step.
#define RIMZ80_HEX16(X, hi)                                                          \
  X(hi, 0) X(hi, 1) X(hi, 2) X(hi, 3) X(hi, 4) X(hi, 5) X(hi, 6) X(hi, 7) X(hi, 8) \
      X(hi, 9) X(hi, A) X(hi, B) X(hi, C) X(hi, D) X(hi, E) X(hi, F)
#define RIMZ80_HEX256(X)                                                              \
  RIMZ80_HEX16(X, 0) RIMZ80_HEX16(X, 1) RIMZ80_HEX16(X, 2) RIMZ80_HEX16(X, 3)         \
  RIMZ80_HEX16(X, 4) RIMZ80_HEX16(X, 5) RIMZ80_HEX16(X, 6) RIMZ80_HEX16(X, 7)         \
  RIMZ80_HEX16(X, 8) RIMZ80_HEX16(X, 9) RIMZ80_HEX16(X, A) RIMZ80_HEX16(X, B)         \
  RIMZ80_HEX16(X, C) RIMZ80_HEX16(X, D) RIMZ80_HEX16(X, E) RIMZ80_HEX16(X, F)
#define RIMZ80_LABEL_ADDRESS(hi, lo) &&op_##hi##lo,
#define RIMZ80_THREADED(hi, lo)                                                    \
  op_##hi##lo:                                                                     \
  exec_main<M, 0x##hi##lo>(e, h);                                                  \
  if constexpr (M::kPlain && 0x##hi##lo == 0xED) {                                 \
    if (repeats_block<M>(e, h.pc)) {                                               \
      const Repeated r = repeat_block<M>(e, Repeated{h.pc, countdown, h.cycles, start}); \
      h.pc = r.pc;                                                                 \
      h.cycles = r.cycles;                                                         \
      countdown = r.countdown;                                                     \
      start = r.start;                                                             \
    }                                                                              \
  }                                                                                \
  if ((!reaches_out<M, 0x##hi##lo>() || !run.attention) && countdown != 0) [[likely]] { \
    if (!kOrders || e.simulated_interrupts) {                                      \
      if (tick_due<kOrders>(e, start, h.cycles)) [[unlikely]] {                    \
        flush(e, h);                                                               \
        goto end_of_instruction;                                                   \
      }                                                                            \
      if constexpr (reaches_out<M, 0x##hi##lo>()) e.tick_skipped = true;           \
      e.skipped_tick_start = start;                                                \
    }                                                                              \
    --countdown;                                                                   \
    start = h.cycles;                                                              \
    if (M::fetch_opcode(e, h, op)) [[likely]]                                      \
      goto* handler(e, op);                                                        \
    flush(e, h);                                                                   \
    return LoopEnd::stopped;                                                       \
  }                                                                                \
  flush(e, h);                                                                     \
  goto end_of_instruction;

// Whether an unprefixed instruction can reach code outside the loop before
// its end: through a port (the host's handlers may order an interrupt, and
// the interrupt list then reads the tick bookkeeping and sets `attention`),
// through the ED group (its port instructions), or by opening the window
// for interrupts (EI). Over a model with data checks any access can record
// an event. The quiet end of every other instruction of a plain model finds
// `attention` and `tick_skipped` as the instruction found them, so it tests
// the one and stores the other only when the instruction before could have
// changed them, which the full end before it and the loop's entry see to
// (at `fetch:` in run_loop).
template <class M, int OP>
constexpr bool reaches_out() {
  if constexpr (!M::kPlain) {
    return true;
  } else {
    constexpr Op op = kMainDecode[OP].op;
    return op == Op::prefix_ed || op == Op::ei || op == Op::out_n_a || op == Op::in_a_n ||
           op == Op::halt;
  }
}

// Whether the tick is due at the end of an instruction from `start` to
// `end`: at or after the due cycle, or past a wrap of the counter. With no
// order due only the counter's last value or a wrap makes it due, which
// one compare finds: end + 1 wraps to 0 at the last value, and otherwise is
// at most `start` only when `end` wrapped.
template <bool kOrders>
Z80_HOT_INLINE inline bool tick_due(const Engine& e, uint32_t start, uint32_t end) {
  if constexpr (kOrders) return end >= e.interrupt_due || end < start;
  else return static_cast<uint32_t>(end + 1) <= start;
}

// The jumps go through the engine's copy of the loop's table, at a fixed
// offset from the engine, so that no register holds the table's address:
// the offset goes with the opcode, not with the engine's address, or the
// compiler would keep their sum in a register.
Z80_HOT_INLINE inline const void* handler(const Engine& e, uint8_t op) {
  const auto offset = static_cast<uintptr_t>(reinterpret_cast<const char*>(e.run_handlers) -
                                             reinterpret_cast<const char*>(&e));
  return *reinterpret_cast<const void* const*>(reinterpret_cast<const char*>(&e) +
                                               (offset + op * sizeof(void*)));
}

// Runs until a stop; a loop over a plain model returns instead when a
// check attribute is set during the run, for the checked model's loop to go
// on with `resumed`. A loop without `kOrders` serves a run that starts with
// the simulated interrupts on and no order due (the kernel's list empty or
// all of it pending): its quiet end knows the tick is due only when the
// cycle counter wraps or reaches its last value. Whatever changes that sets
// `attention` (interrupt_list.cpp), and the loop returns after the full end
// of that instruction, for the loop that tests the orders to go on, with the
// same poll countdown.
template <class M, bool kOrders>
LoopEnd run_loop(Engine& e, bool resumed) {
  using Checked = typename M::Checked;
  static const void* const kHandlers[256] = {RIMZ80_HEX256(RIMZ80_LABEL_ADDRESS)};
  std::copy(std::begin(kHandlers), std::end(kHandlers), e.run_handlers);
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
  if (resumed) {
    countdown = run.countdown;
    run.countdown = 1;
  }
  Hot h;
  reload(e, h);
  uint32_t start = h.cycles;
  uint8_t op = 0;
  // The poll countdown while an instruction is sent to the full end.
  uint16_t forced_countdown = 0;
  bool forced = false;
  goto fetch;

  RIMZ80_HEX256(RIMZ80_THREADED)

end_of_instruction:
  // Each handler's PC and cycle count come through the CPU state, so that
  // they need not be in the same registers in every handler.
  reload(e, h);
  if constexpr (M::kPlain) {
    if (forced) {
      countdown = forced_countdown;
      forced = false;
    }
  }
  // The tick, the poll and interrupt acceptance, again after a bus
  // instruction, which runs within the same cycle.
  for (;;) {
    if (e.simulated_interrupts) {
      const uint32_t end = h.cycles;
      if (end >= e.interrupt_due || end < start) [[unlikely]] {
        e.tick_skipped = false;
        flush(e, h);
        interrupt_tick_M70(start, end - start);
        reload(e, h);
      } else {
        e.tick_skipped = true;
        e.skipped_tick_start = start;
      }
    }
    if (countdown-- == 0) {
      countdown = kPollInterval;
      flush(e, h);
      if (poll_host_T00()) {
        e.stop_requested = true;
        return LoopEnd::stopped;
      }
      reload(e, h);
    }
    if (!run.attention) [[likely]]
      break;
    if (e.pending.count == 0 || !run.window) break;
    uint16_t new_pc = 0;
    flush(e, h);
    const Acceptance a = e.accept_interrupt_S00(c.im_code, c.i, new_pc);
    reload(e, h);
    if (a == Acceptance::bus_instruction) {
      run.bus_executing = true;
      e.set_fetch_source_S00(true);
      run.saved_pc = h.pc;
      run.restore_pending = true;
      h.pc = 1;
      copy_hot(h, run_bus_instruction<Checked>(e, Hot{h.pc, h.cycles},
                                               BusFetch<Checked>::fetch(e, 0)));
      run.bus_executing = false;
      e.set_fetch_source_S00(false);
      if (run.restore_pending) {
        h.pc = run.saved_pc;
        run.restore_pending = false;
      }
      continue;
    }
    if (a == Acceptance::new_pc) {
      Bus<M>::push(e, h.pc);
      h.pc = new_pc;
    }
    break;
  }
  if (run.attention) [[unlikely]] {
    run.window = true;
    run.test_break = true;
    // An access event stops the run after its instruction, a step after
    // one instruction; a FETCH bit at PC is found by the next opcode fetch.
    flush(e, h);
    if (rec.count >= 2 || !e.go_mode) {
      breakpoint_test<M>(e);
      return LoopEnd::stopped;
    }
    run.attention = e.pending.count != 0;
    if constexpr (M::kPlain)
      if (!M::admits(e.mem)) return LoopEnd::checks_set;
    if constexpr (!kOrders) {
      if (!e.simulated_interrupts || e.interrupt_due != UINT32_MAX) {
        run.countdown = countdown;
        return LoopEnd::orders;
      }
    }
  }
fetch:
  // A plain model's quiet ends mostly test neither `attention` nor store
  // `tick_skipped` (see reaches_out): while either needs a look, the next
  // instruction goes to the full end, whose first step gives the poll
  // countdown back, so that the poll comes where it would have.
  if constexpr (M::kPlain) {
    if (run.attention || (e.simulated_interrupts && !e.tick_skipped)) [[unlikely]] {
      forced_countdown = countdown;
      countdown = 0;
      forced = true;
    }
  }
  start = h.cycles;
  if (!M::fetch_opcode(e, h, op)) {
    flush(e, h);
    return LoopEnd::stopped;
  }
  goto* handler(e, op);
}

#undef RIMZ80_THREADED
#undef RIMZ80_LABEL_ADDRESS
#undef RIMZ80_HEX256
#undef RIMZ80_HEX16

}  // namespace rimz80::interp
