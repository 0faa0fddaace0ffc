#include "assembler/core_services.h"

#include <cstdlib>

#include "assembler/diagnostics.h"
#include "assembler/internal_error.h"
#include "assembler/memory.h"
#include "assembler/run.h"

namespace assembler {
namespace {

CoreServices bound = assembler_services();

}  // namespace

CoreServices assembler_services() {
  return CoreServices{get_memory_A01, internal_error_A01, user_error_A01, user_warning_A01,
                      end_run_fatally_A01};
}

void bind_core_services(const CoreServices& services) { bound = services; }
const CoreServices& core_services() { return bound; }

// The run's own allocator is called directly, so that its bump step is
// inlined here; another binding has one allocator for everything.
void* get_memory_AI00(std::size_t bytes) {
  return bound.allocate == get_memory_A01 ? get_memory_A01(bytes) : bound.allocate(bytes);
}

void* get_chain_memory_AI00(std::size_t bytes) {
  return bound.allocate == get_memory_A01 ? get_chain_memory_A01(bytes) : bound.allocate(bytes);
}

char* get_text_memory_AI00(std::size_t bytes) {
  return bound.allocate == get_memory_A01 ? get_text_memory_A01(bytes) : static_cast<char*>(bound.allocate(bytes));
}

void internal_error_AI00(const char* function, const char* diagnostic, int p0, int p1) {
  bound.internal_error(function, diagnostic, p0, p1);
}

void user_error_AI00(int number, const char* text) { bound.user_error(number, text); }
void user_warning_AI00(int number, const char* text) { bound.user_warning(number, text); }

void fatal_exit_A01() {
  bound.fatal_stop();
  // A binding whose stop returns would let a failed run go on.
  std::abort();
}

}  // namespace assembler
