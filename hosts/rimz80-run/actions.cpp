/*
 * Carries out one requested action at a time by calling the driver's function pointers and
 * printing the results as text on standard output, with failure messages on standard error.
 * run_action picks the case, and the helpers above it do the register, memory and window output.
 * The assembly window is the one piece of state kept between actions: a window action fills it and
 * a later scroll reuses its size. The three functions at the end each fill a zeroed command record
 * and hand it to the driver's command entry.
 */
#include "hosts/rimz80-run/actions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace rimz80run {

namespace {

// run_action reads this many entries from flags, so the caller's array must hold at least eight.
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

// Passing 1 starts the driver's register walk and 0 continues it, until a null name ends it. Names
// are copied into strings, so the rows do not depend on the driver's pointer after the next call.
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

// Decimal registers print unpadded; the others print in hexadecimal, zero-filled to the register's
// width, so 1Fh with width 4 gives 001F.
void print_register(const Driver& d, const RegisterInfo& r) {
  const uint32_t value = d.get_register(r.number);
  if (r.kind == kDecimal)
    std::printf("%s=%lu\n", r.name.c_str(), static_cast<unsigned long>(value));
  else
    std::printf("%s=%0*lX\n", r.name.c_str(), r.width, static_cast<unsigned long>(value));
}

// Reads and prints one line's bytes at a time, so a count of 20 gives a line of 16 and one of 4. A
// count of 0 prints nothing and succeeds. When a read fails, the lines before it are already out.
bool print_memory(const Driver& d, uint32_t address, uint32_t count) {
  std::vector<uint8_t> bytes(kBytesPerLine);
  for (uint32_t done = 0; done < count; done += kBytesPerLine) {
    const uint32_t n = std::min(kBytesPerLine, count - done);
    rimz80_memory record{};
    record.mode = 1;
    // The sum is not wrapped at 64K: FFF8 with 32 bytes asks for FFF8 and then 10008.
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

// The assembly window as the host keeps it: the size of the last window
// asked for, and its lines printed one per record, "C AAAA FF TEXT" for a
// code line and "S ID LINE" for a source line.
struct AsmWindow {
  // 0 until the first window action, which is how scroll_window knows that there is nothing to
  // scroll.
  int lines = 0;
  std::vector<rimz80_asm_line> records;
};
AsmWindow asm_window;

// count may be at most the size of records. In a source line, marked by a nonzero file_id, the
// address field carries the line number.
void print_asm_window(int count) {
  for (int k = 0; k < count; ++k) {
    const rimz80_asm_line& r = asm_window.records[static_cast<std::size_t>(k)];
    if (r.file_id == 0)
      std::printf("C %04lX %02X %s\n", static_cast<unsigned long>(r.address), r.flags, r.text);
    else
      std::printf("S %lu %lu\n", static_cast<unsigned long>(r.file_id), static_cast<unsigned long>(r.address));
  }
}

bool load_window(const Driver& d, uint32_t address, int lines) {
  asm_window.lines = lines;
  asm_window.records.assign(static_cast<std::size_t>(lines), rimz80_asm_line{});
  print_asm_window(d.load_abs_addr(address, lines, asm_window.records.data()));
  return true;
}

bool scroll_window(const Driver& d, int lines) {
  if (asm_window.lines == 0) {
    std::fprintf(stderr, "rimz80-run: --scroll needs a --window before it\n");
    return false;
  }
  // The result of the scroll call is printed as a distance and is not a count of filled records.
  // The loop below therefore stops at the first blank record, and without this clearing it would
  // run on into lines of the previous window.
  std::fill(asm_window.records.begin(), asm_window.records.end(), rimz80_asm_line{});
  const int moved = d.scroll_asm_lines(lines, asm_window.lines, asm_window.records.data());
  std::printf("scrolled=%d\n", moved);
  int count = 0;
  while (count < asm_window.lines && (asm_window.records[static_cast<std::size_t>(count)].file_id != 0 ||
                                      asm_window.records[static_cast<std::size_t>(count)].text[0] != '\0'))
    ++count;
  print_asm_window(count);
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
      // The name must match the driver's spelling exactly, case included.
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
        // Only a null ends this list; an empty line is printed as an empty one.
        const char* line = d.list_line(kBreakList, i);
        if (!line) return true;
        std::printf("%s\n", line);
      }
    case Action::macros:
      // One line per registered macro: name, signature and file, "-" for none.
      for (int i = 0;; ++i) {
        // A fresh zeroed record for each index keeps a field the driver leaves unset from showing
        // the previous macro's value.
        rimz80_macro_info info{};
        if (!d.macro_info(i, &info)) return true;
        std::printf("%s\t%s\t%s\n", info.name ? info.name : "", info.signature ? info.signature : "",
                    info.file ? info.file : "-");
      }
    case Action::disasm: {
      uint32_t address = action.address;
      for (uint32_t k = 0; k < action.count; ++k) {
        char line[512] = "";
        // The driver writes the text into line, and the address it returns starts the next round,
        // so instructions of different lengths follow on correctly. A count of 0 prints just next=
        // with the starting address.
        const uint32_t next = d.assemble(address, line);
        std::printf("%04lX: %s\n", static_cast<unsigned long>(address), line);
        address = next;
      }
      std::printf("next=%04lX\n", static_cast<unsigned long>(address));
      return true;
    }
    case Action::window: return load_window(d, action.address, static_cast<int>(action.count));
    case Action::scroll: return scroll_window(d, action.lines);
    case Action::origo:
      std::printf("origo=%04lX\n", static_cast<unsigned long>(d.asm_origo()));
      return true;
    case Action::assemble: {
      // The driver reports a line it cannot assemble itself; the address
      // then stays where it was.
      std::vector<char> line(action.name.begin(), action.name.end());
      // The entry takes a plain char*, so it gets a writable copy, and the copied range has no
      // terminating zero until this adds one.
      line.push_back('\0');
      const uint32_t next = d.assemble(action.address, line.data());
      std::printf("next=%04lX\n", static_cast<unsigned long>(next));
      // The new bytes run from the address up to next: 8000 with next 8003 dumps three. The
      // comparison comes first because the unsigned difference would wrap to a huge count if next
      // were lower.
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

// The location goes over as text, unparsed here. The record only borrows the string's characters,
// so location must live until the command call returns.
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

// main sends this after the breakpoints and the orders of before_go, so that they are in place for
// the run.
void go(const Driver& d) {
  rimz80_command c{};
  c.code = kCommandGo;
  c.action = kActionGo;
  d.command(&c);
}

}  // namespace rimz80run
