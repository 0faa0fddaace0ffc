/*
 * Supplies the assembler core with memory, error sinks and a fatal stop for tests. All the
 * callbacks work on one global record and one list of blocks, which bind_test_services clears
 * before it hands the callbacks to the core.
 */
#include "line_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assembler/core_services.h"

namespace z80_test {
namespace {

Services current;

// The core never frees single blocks; the harness releases them all when
// the next test binds its services and when the program ends.
struct Blocks {
  std::vector<void*> taken;
  void release() {
    for (void* block : taken) std::free(block);
    taken.clear();
  }
  ~Blocks() { release(); }
} blocks;

void* allocate(std::size_t bytes) {
  current.allocated += bytes;
  // Blocks come zeroed, and a request for 0 bytes still gets one, so null means only that memory
  // ran out.
  void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (memory != nullptr) blocks.taken.push_back(memory);
  return memory;
}

void internal_error(const char* function, const char* diagnostic, int, int) {
  current.internal_errors.push_back(std::string(function) + " / " + diagnostic);
}

void user_error(int, const char*) { ++current.user_errors; }
void user_warning(int, const char*) { ++current.user_warnings; }
void fatal_stop() { throw FatalStop{}; }

}  // namespace

Services& services() { return current; }

void bind_test_services() {
  // Every pointer into core memory from before this call is dangling afterwards.
  blocks.release();
  current = Services{};
  assembler::bind_core_services({allocate, internal_error, user_error, user_warning, fatal_stop});
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Room for a space, two digits and the terminator.
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, text.empty() ? "%02X" : " %02X", v);
    text += b;
  }
  return text;
}

assembler::z80::LineResult line(const char* text, std::int32_t address, assembler::z80::LineOptions options) {
  // Binding anew for each statement means services() describes only the latest line() call.
  bind_test_services();
  return assembler::z80::assemble_statement(text, address, options);
}

}  // namespace z80_test
