// engine-ucsim-crosscheck: runs short Z80 programs in the engine and in
// ucsim's Z80 simulator and compares the final registers, the memory the
// programs wrote and the cycle count.
//
//   engine-ucsim-crosscheck --sz80 PROGRAM --work DIR [--all]
//
// With --all every compared value is listed, not only the differences.
//
// Exits 0 when both agree, 1 on a difference, 77 when the program cannot be
// run.
//
// Compared only where both define the same thing:
// - F and F' without bits 5 and 3: the engine keeps in them what was last
//   written into F (POP AF), ucsim derives them from results; neither is
//   documented.
// - Memory the program wrote or loaded: ucsim fills memory with random bytes
//   at start, the engine reads 76h from a never-written address.
// - The run ends on a HALT. The engine stops on it with PC on the HALT and
//   its cycles not counted; ucsim would execute it, so it is stopped by a
//   breakpoint on the HALT's address instead.
// - R, I, the interrupt mode and IFF are left out: the programs do not set
//   them, and R's count over prefixes is not documented.
// - Flags and cycles where ucsim 0.6.4 is not the documented Z80 (H after
//   AND and DEC, parity after rotates, the repeated block steps' cycles,
//   DEC rr's cycles, CPD, ...): left out instruction by instruction, each
//   named where the programs are (ucsim_cases.cpp).
// - Z80 mode only: ucsim's Z180 has neither the HD64180 timing nor the MMU
//   model the engine's "-v1" gives.
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "recording_kernel.h"
#include "simulator/engine/engine.h"
#include "ucsim_cases.h"

namespace {

using crosscheck::Case;

constexpr uint8_t kFlagMask = 0xD7;  // S Z H P/V N C

// A register both simulators name, by the engine's register number and
// ucsim's expression name.
struct RegisterName {
  int number;
  const char* ucsim;
  uint32_t mask;
};

constexpr RegisterName kRegisters[] = {
    {7, "A", 0xFF},       {8, "F", kFlagMask},      {10, "BC", 0xFFFF}, {11, "DE", 0xFFFF},
    {12, "HL", 0xFFFF},   {27, "IX", 0xFFFF},       {28, "IY", 0xFFFF}, {29, "SP", 0xFFFF},
    {30, "PC", 0xFFFF},   {19, "ALT_A", 0xFF},      {20, "ALT_F", kFlagMask},
    {22, "ALT_BC", 0xFFFF}, {23, "ALT_DE", 0xFFFF}, {24, "ALT_HL", 0xFFFF},
};

// What a run left: named values in a fixed order.
using State = std::vector<std::pair<std::string, uint32_t>>;

std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The memory items of a case: name, address and mask, in order.
struct MemoryItem {
  std::string name;
  uint16_t address;
  uint8_t mask;
};

std::vector<MemoryItem> memory_items(const Case& c) {
  std::vector<MemoryItem> items;
  for (const auto& r : c.regions)
    for (uint16_t k = 0; k < r.length; ++k) {
      const uint16_t a = static_cast<uint16_t>(r.address + k);
      items.push_back({"(" + hex(a, 4) + "h)", a, r.masks.empty() ? uint8_t{0xFF} : r.masks[k]});
    }
  return items;
}

// --- the engine -------------------------------------------------------------------

bool run_engine(const Case& c, State& state, std::string& why) {
  fake::reset();
  fake::kernel().stop_at_poll = 1000;  // some 16 million instructions: no HALT reached
  rimz80::Engine engine;
  rimz80::set_current_engine_E00(&engine);
  const char* words[] = {"-v0"};
  try {
    engine.parse_target_option_P10(words, 1);
    engine.check_mmu_symbols_P10();
    rimz80::target_description target{};
    engine.fill_target_record_P10(target);
    rimz80::engine_description description{};
    engine.fill_engine_record_E00(description);
    engine.init_target_P10();
    engine.reset_engine_E00();
    for (const auto& chunk : c.chunks)
      engine.write_E00(chunk.address, rimz80::kMemBanked, chunk.bytes.data(),
                       static_cast<int>(chunk.bytes.size()));
    rimz80::RunRecord record{};
    engine.go_E00(record);
  } catch (const fake::KernelExit&) {
  }
  rimz80::set_current_engine_E00(nullptr);
  const auto& stops = fake::kernel().stops;
  if (stops.empty() || stops.back().error_number != 0 || engine.cpu.pc != c.halt) {
    why = "the engine did not stop on the HALT at " + hex(c.halt, 4) + "h (PC " +
          hex(engine.cpu.pc, 4) + "h)";
    return false;
  }
  for (const auto& r : kRegisters)
    state.push_back({r.ucsim, engine.dump_S00(static_cast<uint32_t>(r.number), 2) & r.mask});
  for (const auto& m : memory_items(c))
    state.push_back({m.name, engine.dump_S00(m.address, 1) & m.mask});
  if (c.compare_cycles) state.push_back({"cycles", engine.cpu.cycles});
  return true;
}

// --- ucsim ------------------------------------------------------------------------

void write_intel_hex(const Case& c, const std::string& path) {
  std::ofstream out(path);
  for (const auto& chunk : c.chunks)
    for (size_t at = 0; at < chunk.bytes.size(); at += 16) {
      const size_t n = std::min<size_t>(16, chunk.bytes.size() - at);
      const uint16_t address = static_cast<uint16_t>(chunk.address + at);
      unsigned sum = static_cast<unsigned>(n) + (address >> 8) + (address & 0xFF);
      out << ':' << hex(static_cast<uint32_t>(n), 2) << hex(address, 4) << "00";
      for (size_t k = 0; k < n; ++k) {
        out << hex(chunk.bytes[at + k], 2);
        sum += chunk.bytes[at + k];
      }
      out << hex((0x100 - (sum & 0xFF)) & 0xFF, 2) << '\n';
    }
  out << ":00000001FF\n";
}

void write_commands(const Case& c, const std::string& hex_file, const std::string& path) {
  std::ofstream out(path);
  out << "file \"" << hex_file << "\"\n";
  out << "break 0x" << hex(c.halt, 4) << "\nrun\nstate\n";
  for (const auto& r : kRegisters) out << "expression /X " << r.ucsim << '\n';
  for (const auto& m : memory_items(c)) out << "expression /X rom[0x" << hex(m.address, 4) << "]\n";
  out << "quit\n";
}

// Runs the simulator on the command file (read as its start-up commands:
// a console on the input would echo them out of step with the results);
// false when it could not be started. A run that does not end within a
// minute is killed.
bool run_program(const std::string& program, const std::string& commands,
                 const std::string& output) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    alarm(60);
    execl(program.c_str(), program.c_str(), "-b", "-q", "-C", commands.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) != 127 && WEXITSTATUS(status) != 126;
}

bool parse_ucsim(const Case& c, const std::string& path, State& state, std::string& why) {
  std::ifstream in(path);
  static const std::regex kStop(R"(Stop at 0x([0-9a-fA-F]+): \(\d+\) Breakpoint)");
  static const std::regex kClocks(R"(Total time since last reset=.*\((\d+) clks\))");
  static const std::regex kValue(R"(^0x([0-9a-fA-F]+)\s*$)");
  std::vector<uint32_t> values;
  bool stopped = false;
  long clocks = -1;
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, kStop)) stopped = std::stoul(m[1], nullptr, 16) == c.halt;
    else if (clocks < 0 && std::regex_search(line, m, kClocks)) clocks = std::stol(m[1]);
    else if (std::regex_match(line, m, kValue))
      values.push_back(static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
  }
  const std::vector<MemoryItem> memory = memory_items(c);
  const size_t expected = std::size(kRegisters) + memory.size();
  if (!stopped || clocks < 0 || values.size() != expected) {
    why = "ucsim output not understood (" + path + ")";
    return false;
  }
  size_t k = 0;
  for (const auto& r : kRegisters) state.push_back({r.ucsim, values[k++] & r.mask});
  for (const auto& mi : memory) state.push_back({mi.name, values[k++] & mi.mask});
  if (c.compare_cycles) state.push_back({"cycles", static_cast<uint32_t>(clocks)});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sz80, work;
  bool all = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--all") == 0) all = true;
    else if (k + 1 < argc && std::strcmp(argv[k], "--sz80") == 0) sz80 = argv[++k];
    else if (k + 1 < argc && std::strcmp(argv[k], "--work") == 0) work = argv[++k];
  }
  if (sz80.empty() || work.empty()) {
    std::fprintf(stderr, "usage: engine-ucsim-crosscheck --sz80 PROGRAM --work DIR [--all]\n");
    return 2;
  }
  int differences = 0;
  for (const Case& c : crosscheck::crosscheck_cases()) {
    const std::string base = work + "/" + c.name;
    write_intel_hex(c, base + ".hex");
    write_commands(c, base + ".hex", base + ".cmd");
    if (!run_program(sz80, base + ".cmd", base + ".out")) {
      std::printf("%s cannot be run; skipped\n", sz80.c_str());
      return 77;
    }
    State ours, theirs;
    std::string why;
    if (!run_engine(c, ours, why) || !parse_ucsim(c, base + ".out", theirs, why)) {
      std::printf("%s: %s\n", c.name.c_str(), why.c_str());
      ++differences;
      continue;
    }
    int here = 0;
    for (size_t k = 0; k < ours.size(); ++k)
      if (ours[k].second != theirs[k].second || all) {
        const bool same = ours[k].second == theirs[k].second;
        std::printf("%s: %s engine %X, ucsim %X%s\n", c.name.c_str(), ours[k].first.c_str(),
                    ours[k].second, theirs[k].second, same ? "" : "  <<");
        here += same ? 0 : 1;
      }
    std::printf("%s: %s (%zu values)\n", c.name.c_str(), here ? "DIFFERS" : "same", ours.size());
    differences += here;
  }
  return differences ? 1 : 0;
}
