#include "hosts/rimz80-run/actions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace rimz80run {

namespace {

constexpr int kStartFlags = 8;
constexpr int kDecimal = 2;
constexpr uint32_t kBytesPerLine = 16;
constexpr int kBreakList = 1;

// Command codes and actions of the host protocol.
constexpr uint8_t kCommandBreak = 1, kCommandGo = 2, kCommandTerminal = 12;
constexpr uint32_t kActionSet = 4, kActionEnable = 8, kActionGo = 11;
constexpr uint32_t kCodeSpace = 1, kFetchAccess = 4;

struct RegisterInfo {
  std::string name;
  int number = 0, kind = 0, width = 0;
};

std::vector<RegisterInfo> register_list(const Driver& d) {
  std::vector<RegisterInfo> rows;
  RegisterInfo r;
  for (const char* name = d.register_info(1, &r.number, &r.kind, &r.width); name;
       name = d.register_info(0, &r.number, &r.kind, &r.width)) {
    r.name = name;
    rows.push_back(r);
  }
  return rows;
}

void print_register(const Driver& d, const RegisterInfo& r) {
  const uint32_t value = d.get_register(r.number);
  if (r.kind == kDecimal)
    std::printf("%s=%lu\n", r.name.c_str(), static_cast<unsigned long>(value));
  else
    std::printf("%s=%0*lX\n", r.name.c_str(), r.width, static_cast<unsigned long>(value));
}

bool print_memory(const Driver& d, uint32_t address, uint32_t count) {
  std::vector<uint8_t> bytes(kBytesPerLine);
  for (uint32_t done = 0; done < count; done += kBytesPerLine) {
    const uint32_t n = std::min(kBytesPerLine, count - done);
    rimz80_memory record{};
    record.mode = 1;
    record.address = address + done;
    record.space = 1;
    record.count = n;
    record.buffer = bytes.data();
    if (!d.read_memory(&record)) {
      std::fprintf(stderr, "rimz80-run: cannot read memory at %04lX\n",
                   static_cast<unsigned long>(record.address));
      return false;
    }
    std::printf("%04lX:", static_cast<unsigned long>(record.address));
    for (uint32_t i = 0; i < n; ++i) std::printf(" %02X", bytes[i]);
    std::printf("\n");
  }
  return true;
}

}  // namespace

bool run_action(const Driver& d, const Action& action, const uint32_t* flags) {
  switch (action.kind) {
    case Action::flags:
      std::printf("flags:");
      for (int i = 0; i < kStartFlags; ++i) std::printf(" %lu", static_cast<unsigned long>(flags[i]));
      std::printf("\n");
      return true;
    case Action::regs:
      for (const RegisterInfo& r : register_list(d)) print_register(d, r);
      return true;
    case Action::reg:
      for (const RegisterInfo& r : register_list(d)) {
        if (r.name != action.name) continue;
        print_register(d, r);
        return true;
      }
      std::fprintf(stderr, "rimz80-run: no register %s\n", action.name.c_str());
      return false;
    case Action::mem: return print_memory(d, action.address, action.count);
    case Action::list_breaks:
      for (int i = 0;; ++i) {
        const char* line = d.list_line(kBreakList, i);
        if (!line) return true;
        std::printf("%s\n", line);
      }
    case Action::disasm: {
      uint32_t address = action.address;
      for (uint32_t k = 0; k < action.count; ++k) {
        char line[512] = "";
        const uint32_t next = d.assemble(address, line);
        std::printf("%04lX: %s\n", static_cast<unsigned long>(address), line);
        address = next;
      }
      std::printf("next=%04lX\n", static_cast<unsigned long>(address));
      return true;
    }
    case Action::assemble: {
      // The driver reports a line it cannot assemble itself; the address
      // then stays where it was.
      std::vector<char> line(action.name.begin(), action.name.end());
      line.push_back('\0');
      const uint32_t next = d.assemble(action.address, line.data());
      std::printf("next=%04lX\n", static_cast<unsigned long>(next));
      return next <= action.address || print_memory(d, action.address, next - action.address);
    }
  }
  return false;
}

void terminal_on(const Driver& d) {
  rimz80_command c{};
  c.code = kCommandTerminal;
  c.action = kActionEnable;
  d.command(&c);
}

void set_breakpoint(const Driver& d, const std::string& location) {
  rimz80_command c{};
  c.code = kCommandBreak;
  c.action = kActionSet;
  c.space = kCodeSpace;
  c.length = 1;
  c.access = kFetchAccess;
  c.skip_count = 1;
  c.text = location.c_str();
  d.command(&c);
}

void go(const Driver& d) {
  rimz80_command c{};
  c.code = kCommandGo;
  c.action = kActionGo;
  d.command(&c);
}

}  // namespace rimz80run
