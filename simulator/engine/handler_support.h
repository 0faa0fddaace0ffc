// What the instruction handlers of every decoding group share: memory,
// stack and operand access over one memory model, the timing charge, the
// condition test, the illegal-opcode stop, and the switch that a group's
// dispatch is generated with. The run loop inlines the unprefixed and DD/FD
// groups into its switches (run_loop.h), one file per memory model; the CB
// and ED groups are compiled apart (handlers_cb.cpp, handlers_ed.cpp) and
// called. All of it in one function took the compiler minutes; inlining CB
// too made the MMU model's loop take half as long again, for no speed that
// could be measured.
#pragma once

#include <cstdint>

#include "simulator/engine/engine.h"
#include "simulator/engine/hot_inline.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80::interp {

// Memory, stack and operand helpers over one model. The instruction stream
// and the ports take the run's hot state: a port access is a call-out (the
// host's port handlers may look at the processor or order an interrupt), so
// the hot state goes to the CPU state before it and is read back after.
template <class M>
struct Bus {
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, Hot& h) { return M::fetch(e, h.pc++); }
  // Two bytes of the instruction stream, the first in the low byte.
  Z80_HOT_INLINE static uint16_t fetch16(Engine& e, Hot& h) {
    const uint16_t a = h.pc;
    h.pc = static_cast<uint16_t>(a + 2);
    const uint8_t lo = M::fetch(e, a);
    return static_cast<uint16_t>(lo | M::fetch(e, static_cast<uint16_t>(a + 1)) << 8);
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
  Z80_HOT_INLINE static uint8_t in(Engine& e, Hot& h, uint16_t port) {
    flush(e, h);
    const uint8_t v = e.port_read(port);
    reload(e, h);
    return v;
  }
  Z80_HOT_INLINE static void out(Engine& e, Hot& h, uint16_t port, uint8_t v) {
    flush(e, h);
    M::port_write(e, port, v);
    reload(e, h);
  }
};

template <TimingGroup G, int OP>
Z80_HOT_INLINE inline void charge(const Engine& e, Hot& h, bool taken = false) {
  const Cycles c = e.timing_table[G][OP];
  h.cycles += taken ? c.hi : c.lo;
}

// Register pairs by the opcode's pair field; field 3 is SP here.
inline uint16_t get_rr(const CpuState& c, int p) { return p == 3 ? c.sp : c.pair(2 * p); }
inline void set_rr(CpuState& c, int p, uint16_t v) {
  if (p == 3) c.sp = v;
  else c.set_pair(2 * p, v);
}

Z80_HOT_INLINE inline bool condition(const CpuState& c, int cc) {
  switch (cc) {
    case 0: return !(c.flags & kFlagZ);
    case 1: return c.flags & kFlagZ;
    case 2: return !(c.flags & kFlagC);
    case 3: return c.flags & kFlagC;
    case 4: return !(c.flags & kFlagPV);
    case 5: return c.flags & kFlagPV;
    case 6: return !(c.flags & kFlagS);
    default: return c.flags & kFlagS;
  }
}

// A jump, call, return or restart taken from the interrupt bus keeps its
// target instead of going back to the interrupted PC.
inline void jumped(Engine& e) { e.run.restore_pending = false; }

// The address a call or restart pushes: after the instruction, or the
// interrupted PC when the instruction came from the interrupt bus.
Z80_HOT_INLINE inline uint16_t return_address(const Engine& e, const Hot& h) {
  return e.run.bus_executing ? e.run.saved_pc : h.pc;
}

// Ends the run with the stop text (or the kernel error's number): event 0
// gets the PC of the stop.
[[noreturn]] void stop_run(Engine& e, const char* text, int error_number);
[[noreturn]] inline void stop_run(Engine& e, Hot h, const char* text, int error_number) {
  flush(e, h);
  stop_run(e, text, error_number);
}

// An instruction without a handler: nothing happens, PC goes back to the
// first prefix byte and R to its value before the instruction.
// The hot state comes by value, so that its address stays with the run loop.
template <int BACK>
[[noreturn]] void illegal(Engine& e, Hot h) {
  h.pc = static_cast<uint16_t>(h.pc - BACK);
  e.cpu.r_counter = static_cast<uint8_t>(e.cpu.r_counter - 2);
  flush(e, h);
  set_message_number_M00(MessageTable::error, static_cast<long>(e.access.cpc_read(e)));
  stop_run(e, nullptr, 131);
}

// The second-byte dispatch of the CB and ED groups, each defined in its own
// file for both memory models and their bus instructions: they take the hot
// state, member by member, and return it changed.
template <class M>
Hot dispatch_cb(Engine& e, uint16_t pc, uint32_t cycles, uint8_t op);
template <class M>
Hot dispatch_ed(Engine& e, uint16_t pc, uint32_t cycles, uint8_t op);

// How a run loop left: the run stopped; a check attribute was set, for the
// checked model's loop to go on; an interrupt order became due or the
// simulated interrupts were turned off, for the loop that tests the orders
// to go on.
enum class LoopEnd : uint8_t { stopped, checks_set, orders };

// The run loop of each memory model, in its own file, and over flat memory
// also for runs with no interrupt order due (run_loop.h).
template <class M, bool kOrders = true>
LoopEnd run_loop(Engine& e, bool resumed);

// One instruction from the interrupt bus, whose first byte is `op`, over the
// model's BusFetch (run_loop.h).
template <class M>
Hot run_bus_instruction(Engine& e, Hot h, uint8_t op);

// Every decoding group dispatches by a switch generated from its decode
// table: each handler is inlined into its case, so an instruction of the
// group costs no call, and what the dispatch holds stays in registers.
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


}  // namespace rimz80::interp
