// A recording stand-in for the kernel services the engine calls. Errors and
// stops leave by throwing KernelExit, as the kernel's guard will.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simulator/engine/engine_records.h"

namespace fake {

struct KernelExit {
  int number;  // the numbered error raised, -1 for a silent return
};

struct Message {
  int number;
  std::string text;
  long value;
};

struct Internal {
  std::string function, diagnostic;
  long p0, p1;
};

struct Stop {
  std::string text;
  int error_number;
};

struct Kernel {
  std::vector<Message> errors, warnings, fatals;
  std::vector<Internal> internals;
  std::vector<Stop> stops;
  std::vector<uint32_t> done_tokens;
  std::vector<rimz80::BreakEvent> immediate;
  std::vector<uint32_t> positions;
  std::vector<std::string> termio_logs;
  std::map<std::string, uint32_t> symbols;
  std::string output;
  bool error_flag = false;
  long polls = 0;
  long stop_at_poll = -1;  // the poll that asks to stop, or -1
  std::function<void()> on_poll;  // called at every poll, when set
  long ticks = 0;
  // Message slots as the kernel keeps them.
  std::string slot_text[4];
  long slot_number[4] = {};
};

// Forgets everything recorded.
void reset();
Kernel& kernel();

}  // namespace fake
