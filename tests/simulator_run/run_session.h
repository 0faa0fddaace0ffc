// A debugger session for the run-control tests: the kernel started on a
// described .d01 file (or an Intel hex text) with a host window that records
// every text and terminal character and answers polls and input requests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "simulator/engine/kernel/rimz80_host.h"

namespace runtest {

struct Session {
  // Starts the kernel on the program; extra command words follow the name.
  explicit Session(const std::string& description, const std::string& extra_words = "",
                   bool hex = false);
  ~Session();
  Session(const Session&) = delete;

  std::string texts;      // messages 1125 and 1126, in order
  std::string terminal;   // message 1129
  std::vector<std::string> diagnostics;
  std::deque<std::string> input_lines;  // handed out one per 1139; none: empty
  int polls_until_stop = -1;            // -1: never ask to stop
  uint32_t flags[8] = {};

  void command(rimz80_command& record);
  void go();
  void set_break(const char* location, uint32_t skip = 1, uint32_t action = 4);
  uint32_t reg(const char* name);
  void set_reg(const char* name, uint32_t value);
  std::string list_line(int ident, int index);
  // Takes the texts recorded so far.
  std::string take_texts();
};

// hello.d01 of the shared fixtures, and small programs of one module.
std::string fixture(const char* name);
std::string one_module(const std::string& body);

}  // namespace runtest
