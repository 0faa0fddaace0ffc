// The instruction interpreter's entry: a run goes to the run loop of the
// installed memory model (run_loop.h); interrupt acceptance and the stop of a
// run are shared by every group's handlers.
#include <cstdint>

#include "simulator/engine/engine.h"
#include "simulator/engine/handler_support.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80 {
namespace interp {

[[noreturn]] void stop_run(Engine& e, const char* text, int error_number) {
  if (RunRecord* rec = e.mem.events) {
    rec->entry[0].address = e.access.cpc_read(e);
    rec->entry[0].memory_kind = kMemBanked;
  }
  engine_stop_M50(text, error_number);
}

}  // namespace interp

namespace {

constexpr uint16_t kPortIl = 0x33;

}  // namespace

void Engine::select_timing() {
  const TimingSet* const wanted = settings.processor == 1 ? &kHd64180Timing : &kZ80Timing;
  if (timing == wanted) return;
  timing = wanted;
  timing_table = *wanted;
}

void Engine::run_checked() {
  if (settings.mmu) interp::run_loop<MmuModel>(*this, false);
  else interp::run_loop<FlatModel>(*this, false);
}

namespace {

// A go over memory without data checks: the plain model's loop (for a run
// that starts with no interrupt order due, with kOrders false), then, when
// something is set during the run that the loop cannot serve, the loop that
// can, resumed.
template <class Plain, class Checked, bool kOrders>
void run_plain(Engine& e) {
  interp::LoopEnd end = interp::run_loop<Plain, kOrders>(e, false);
  if constexpr (!kOrders) {
    if (end == interp::LoopEnd::orders) {
      end = Plain::admits(e.mem) ? interp::run_loop<Plain, true>(e, true)
                                 : interp::LoopEnd::checks_set;
    }
  }
  if (end == interp::LoopEnd::checks_set) interp::run_loop<Checked>(e, true);
}

}  // namespace

void Engine::run_S00() {
  select_timing();
  mem.executed_marked = true;  // every fetch marks its byte executed
  // A go over memory without data checks takes a loop that tests none, and
  // none for breaks either when there is no FETCH break; the checked loop
  // goes on from where such an attribute is set during the run.
  if (!go_mode) {
    run_checked();
    return;
  }
  find_checks();
  if (mem.data_checks) {
    run_checked();
  } else if (settings.mmu) {
    if (mem.fetch_breaks) run_plain<MmuPlainModel<true>, MmuModel, true>(*this);
    else run_plain<MmuPlainModel<false>, MmuModel, true>(*this);
  } else if (simulated_interrupts && interrupt_due == UINT32_MAX) {
    if (mem.fetch_breaks) run_plain<FlatPlainModel<true>, FlatModel, false>(*this);
    else run_plain<FlatPlainModel<false>, FlatModel, false>(*this);
  } else {
    if (mem.fetch_breaks) run_plain<FlatPlainModel<true>, FlatModel, true>(*this);
    else run_plain<FlatPlainModel<false>, FlatModel, true>(*this);
  }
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
    interp::stop_run(*this, "Illegal Interrupt Source", 130);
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
    interp::stop_run(*this, "Illegal ISR address", 130);
  }
  return result;
}

}  // namespace rimz80