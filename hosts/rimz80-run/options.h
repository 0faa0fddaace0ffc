// The command line of rimz80-run: its own options, and the words it hands
// the driver as one command text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rimz80run {

constexpr int kUsageStatus = 64;

struct Action {
  enum Kind { flags, regs, reg, mem, disasm, assemble, list_breaks, macros, window, scroll, origo } kind;
  std::string name;        // reg; the line of assemble
  uint32_t address = 0;    // mem
  uint32_t count = 0;      // mem
  int32_t lines = 0;       // scroll
};

// The watch and source queries, carried out after every other action, in
// command-line order.
struct Query {
  enum Kind { eval, set, info, child, type, locals, where } kind;
  std::string text;      // the expression, the left side, the position text
  std::string second;    // set: the right side
  std::string format;    // eval: --fmt
  bool has_format = false;
  uint32_t number = 0;   // child: the index; locals: the frame
};

struct Options {
  std::string driver;      // empty: ../lib/rimz80.vdr from the program's directory
  bool host = false;
  double timeout_seconds = 0;  // 0: none
  std::vector<Action> actions; // in the order given
  std::vector<Query> queries;  // in the order given
  std::vector<std::string> breaks;  // --break locations, set before the go
  bool go = false;
  // --select: the answers to the list-selection dialogs, in the order they
  // come up (1 is the first line); a dialog with none left is cancelled.
  std::vector<uint32_t> selections;
  // Simulated interrupts, profiling and coverage around the go.
  struct InterruptOrder {
    std::string vector;
    uint32_t first = 0, interval = 0, variance = 0, probability = 0;
  };
  std::vector<InterruptOrder> interrupts;  // --interrupt, ordered before the go
  int interrupts_switch = -1;              // --interrupts: -1 untouched, 0 off, 1 on
  bool list_interrupts = false;
  bool profile = false;
  bool coverage = false;
  std::string command;     // the driver's command text
  bool usage_only = false; // no arguments: print the usage and end
};

// Parses argv; on a usage error prints it and returns false.
bool parse_options(int argc, char** argv, Options& options);

// The usage text, on standard output.
void print_usage();

}  // namespace rimz80run
