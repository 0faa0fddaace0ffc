// The ordered interrupts: records sorted by activation cycle with the
// next-due record kept, so that a tick with nothing due costs one comparison.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "simulator/engine/engine_records.h"

namespace rimz80 {

struct InterruptOrderRecord {
  std::string name;
  uint32_t activation = 0;
  uint32_t interval = 0;  // 0: fires once
  uint16_t probability = 100;
  uint16_t variance = 0;
  uint32_t host_word = 0;
  InterruptRequest vector{};
  uint32_t id = 0;
  uint8_t pending = 0;
  uint32_t first_activation = 0;
};

using InterruptList = std::list<InterruptOrderRecord>;
using InterruptIt = InterruptList::iterator;

struct InterruptState {
  InterruptList list;
  InterruptIt next_due = list.end();
  uint32_t current = 0;
  bool enabled = true;
  uint32_t id_counter = 1;
  uint32_t remembered = 0;
};

InterruptState& interrupt_state();

// A new record from an order: probability and variance capped at 100, a
// repeating record advanced past the current cycle, a fresh id.
InterruptOrderRecord make_interrupt_record(const char* name, const InterruptRequest& vector,
                                           uint32_t first, uint32_t interval, uint32_t variance,
                                           uint32_t probability, uint32_t host_word);
InterruptIt insert_interrupt(InterruptOrderRecord record);
void remove_interrupt(InterruptIt it);
InterruptIt find_interrupt(uint32_t id);
// Takes a record out of the list and puts it back at its new place.
void resort_interrupt(InterruptIt it, uint32_t activation);
// The first activation of a repeating record advanced by whole intervals
// until it is not before the current cycle.
uint32_t advance_past_current(uint32_t activation, uint32_t interval);
// Tells the engine whether to call the tick.
void sync_engine_interrupt_flag();

}  // namespace rimz80
