// A debugger session for the interrupt, profiling and coverage tests: the
// kernel started on a described .d01 file with a host window that records
// every message with its wParam and every shut-down record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/engine/kernel/rimz80_host.h"

namespace irqtest {

struct Message {
  unsigned msg;
  uintptr_t wparam;
  std::string text;
};

struct Session {
  // The program file is NAME.d01 in a directory of its own.
  explicit Session(const std::string& description, const char* name = "program");
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::vector<Message> messages;            // 1125 and 1126
  std::vector<rimz80_command> exit_items;   // 1137, copied
  std::vector<std::string> exit_names;      // their texts
  std::vector<std::string> diagnostics;

  void command(rimz80_command& record);
  void go();
  void set_break(const char* location, uint32_t action = 4);
  void set_reg(const char* name, uint32_t value);
  uint32_t reg(const char* name);
  // Messages and texts recorded so far, taken.
  std::vector<Message> take_messages();
  std::string take_texts();
  // The ident 6 lines.
  std::vector<std::string> interrupt_lines();
  void exit();

 private:
  bool exited_ = false;
};

std::string fixture(const char* name);
std::string one_module(const std::string& body);

// Command 9 records.
rimz80_command order(const char* vector, uint32_t first, uint32_t interval, uint32_t variance,
                     uint32_t probability);
rimz80_command interrupt_command(uint32_t action, uint32_t kind = 0, uint32_t id = 0);

}  // namespace irqtest
