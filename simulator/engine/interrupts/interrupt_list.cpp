// Scheduling of the ordered interrupts: the sorted list, jitter, the tick
// that hands due interrupts to the engine, re-arming and the engine's done.
#include "simulator/engine/interrupts/interrupt_list.h"

#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

InterruptState g;
bool g_seeded = false;

// The current cycle, brought up to date from the run loop, which leaves out
// the tick of every instruction that has nothing due.
uint32_t current_cycle() {
  Engine& e = kernel_engine();
  if (e.tick_skipped) {
    g.current = e.skipped_tick_start;
    e.tick_skipped = false;
  }
  return g.current;
}

void set_current_cycle(uint32_t cycle) {
  if (Engine* e = current_engine_E00()) e->tick_skipped = false;
  g.current = cycle;
}

// Tells the run loop the cycle from which the tick has work. A change
// asks the run loop to look at the end of the instruction: the loop for
// runs with no order due gives way to the one that tests them.
void publish_next_due() {
  Engine& e = kernel_engine();
  const uint32_t due = g.next_due != g.list.end() ? g.next_due->activation : UINT32_MAX;
  if (due != e.interrupt_due) {
    e.interrupt_due = due;
    e.run.attention = true;
  }
}

bool due_before_or_at(const InterruptOrderRecord& r, uint32_t end) { return r.activation <= end; }

// The next activation: base + interval, moved by up to variance percent of
// the interval either way. The product takes 64 bits: in 32 bits it
// overflows once the interval passes about 430,000 cycles.
uint32_t jitter(uint32_t base, uint32_t interval, uint32_t variance) {
  const uint32_t r = static_cast<uint32_t>(random_percent_M70());
  const bool plus = random_percent_M70() > 50;
  uint64_t delta = static_cast<uint64_t>(r) * interval * variance / 10000;
  // A repeating record must move forward, or the tick would fire it again
  // and again within one instruction.
  if (!plus && interval > 0 && delta >= interval) delta = interval - 1;
  const auto d = static_cast<uint32_t>(delta);
  return base + interval + (plus ? d : 0u - d);
}

void fire(InterruptIt it) {
  it->pending = 1;
  const InterruptOrder order = engine_record().interrupt_order;
  g.remembered = order ? order(&it->vector, it->id) : 0;
}

// Decides one due record. With `deferred` a repeating record that moves is
// taken out and kept there, to go back after the tick (a wrap tick must not
// see it again).
void decide(InterruptIt it, std::vector<InterruptOrderRecord>* deferred) {
  const bool fires = it->probability >= 100 ||
                     random_percent_M70() <= static_cast<int>(it->probability);
  const bool repeating = it->interval != 0;
  if (fires && !repeating) fire(it);
  if (fires && repeating) {
    InterruptOrderRecord copy = *it;
    copy.interval = 0;
    copy.pending = 0;
    copy.id = ++g.id_counter;
    InterruptIt c = insert_interrupt(copy);
    fire(c);
  }
  if (!fires && !repeating) remove_interrupt(it);
  if (repeating) {
    const uint32_t next = jitter(it->activation, it->interval, it->variance);
    if (deferred) {
      InterruptOrderRecord moved = *it;
      moved.activation = next;
      remove_interrupt(it);
      deferred->push_back(moved);
    } else {
      resort_interrupt(it, next);
    }
  }
  if (g.remembered) {
    const InterruptIt done = find_interrupt(g.remembered);
    if (done != g.list.end()) remove_interrupt(done);
    g.remembered = 0;
  }
}

InterruptIt first_not_before(uint32_t cycle) {
  InterruptIt it = g.list.begin();
  while (it != g.list.end() && it->activation < cycle) ++it;
  return it;
}

// The end of the tick lies past 2^32: the records due before the wrap and
// those due after it are each decided once.
void wrap_tick(uint32_t start, uint32_t end) {
  std::vector<uint32_t> before, after;
  for (const InterruptOrderRecord& r : g.list) {
    if (r.pending) continue;
    if (r.activation >= start) before.push_back(r.id);
    else if (r.activation <= end) after.push_back(r.id);
  }
  std::vector<InterruptOrderRecord> deferred;
  for (const std::vector<uint32_t>* part : {&before, &after}) {
    for (uint32_t id : *part) {
      const InterruptIt it = find_interrupt(id);
      if (it != g.list.end() && !it->pending) decide(it, &deferred);
    }
  }
  g.current = end;
  for (InterruptOrderRecord& r : deferred) insert_interrupt(std::move(r));
  g.next_due = first_not_before(g.current);
  publish_next_due();
}

}  // namespace

InterruptState& interrupt_state() { return g; }

int random_percent_M70() {
  if (!g_seeded) seed_random_M70(static_cast<unsigned>(platform::now()));
  // Scaled by the generator's own range: glibc's is 2^31 - 1, not 32767.
  return static_cast<int>(std::rand() * 100.0 / RAND_MAX + 0.5);
}

void seed_random_M70(unsigned seed) {
  std::srand(seed);
  g_seeded = true;
}

uint32_t advance_past_current(uint32_t activation, uint32_t interval) {
  const uint32_t current = current_cycle();
  if (interval == 0 || activation >= current) return activation;
  const uint32_t behind = current - activation;
  const uint64_t steps = (static_cast<uint64_t>(behind) + interval - 1) / interval;
  return static_cast<uint32_t>(activation + steps * interval);
}

InterruptOrderRecord make_interrupt_record(const char* name, const InterruptRequest& vector,
                                           uint32_t first, uint32_t interval, uint32_t variance,
                                           uint32_t probability, uint32_t host_word) {
  InterruptOrderRecord r;
  r.name = name ? name : "";
  r.vector = vector;
  r.first_activation = first;
  r.activation = first;
  r.interval = interval;
  r.variance = static_cast<uint16_t>(variance > 100 ? 100 : variance);
  r.probability = static_cast<uint16_t>(probability > 100 ? 100 : probability);
  r.host_word = host_word;
  if (interval != 0 && first < current_cycle()) {
    r.activation = advance_past_current(first, interval);
    r.activation = jitter(r.activation, 0, r.variance);
  }
  r.id = ++g.id_counter;
  return r;
}

InterruptIt insert_interrupt(InterruptOrderRecord record) {
  InterruptIt at = g.list.begin();
  while (at != g.list.end() && at->activation < record.activation) ++at;
  const InterruptIt it = g.list.insert(at, std::move(record));
  if (it->activation >= current_cycle() &&
      (g.next_due == g.list.end() || it->activation <= g.next_due->activation)) {
    g.next_due = it;
    publish_next_due();
  }
  return it;
}

void remove_interrupt(InterruptIt it) {
  if (g.next_due == it) {
    ++g.next_due;
    publish_next_due();
  }
  g.list.erase(it);
}

InterruptIt find_interrupt(uint32_t id) {
  for (InterruptIt it = g.list.begin(); it != g.list.end(); ++it)
    if (it->id == id) return it;
  return g.list.end();
}

void resort_interrupt(InterruptIt it, uint32_t activation) {
  InterruptOrderRecord r = *it;
  r.activation = activation;
  remove_interrupt(it);
  insert_interrupt(std::move(r));
}

void sync_engine_interrupt_flag() {
  Engine& e = kernel_engine();
  const bool on = g.enabled && engine_record().interrupt_order != nullptr;
  if (on != e.simulated_interrupts) {
    e.simulated_interrupts = on;
    e.run.attention = true;  // see publish_next_due
  }
  publish_next_due();
}

uint32_t interrupt_current_cycle_M70() { return current_cycle(); }

void reset_interrupts_M70() {
  g.list.clear();
  g.next_due = g.list.end();
  set_current_cycle(0);
  g.enabled = true;
  g.id_counter = 1;
  g.remembered = 0;
}

void init_interrupt_list_M70() {
  g.enabled = true;
  set_current_cycle(0);
  g.list.clear();
  g.next_due = g.list.end();
  sync_engine_interrupt_flag();
}

void interrupt_tick_M70(uint32_t start_cycle, uint32_t cycles) {
  set_current_cycle(start_cycle);
  const uint32_t end = start_cycle + cycles;
  if (end < start_cycle) {
    wrap_tick(start_cycle, end);
    return;
  }
  while (g.next_due != g.list.end() && due_before_or_at(*g.next_due, end)) {
    const InterruptIt it = g.next_due++;
    if (it->pending) continue;
    decide(it, nullptr);
  }
  publish_next_due();
}

void interrupt_done_M70(uint32_t id) {
  const InterruptIt it = find_interrupt(id);
  if (it == g.list.end()) {
    MessageModeScope mode(kModeProminent);
    error_M00(170);
  }
  remove_interrupt(it);
}

void rearm_interrupts_M70() {
  set_current_cycle(0);
  InterruptList old;
  old.swap(g.list);
  g.next_due = g.list.end();
  for (InterruptOrderRecord& r : old) {
    if (r.interval == 0) continue;
    r.activation = r.first_activation;
    r.pending = 0;
    insert_interrupt(std::move(r));
  }
  g.remembered = 0;
  sync_engine_interrupt_flag();
}

}  // namespace rimz80
