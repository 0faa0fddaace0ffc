// Test-only definitions of the functions of linker/driver/internal_error.h.
// Linked into the unit tests in place of the driver's own, they throw the
// report instead of ending the process.
#include "tests/linker_placement/internal_error_stub.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {
std::uint32_t memory_used = 0;
}

void internal_error(const char* function, const char* diagnostic, std::int32_t p0,
                    std::int32_t p1) {
  throw test::InternalErrorReport(function != nullptr ? function : "",
                                  diagnostic != nullptr ? diagnostic : "", p0, p1);
}

void internal_error_diag(const char* diagnostic) { internal_error("", diagnostic, 0, 0); }

void internal_error_f(const char* format, ...) {
  char text[2001];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  internal_error_diag(text);
}

void fatal_exit() { throw test::FatalExitReport(3); }

void* pool_alloc(std::size_t size) { return heap_alloc_counted(size); }

void* heap_alloc_counted(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) out_of_memory();
  memory_used += static_cast<std::uint32_t>(size);
  return block;
}

void out_of_memory() { throw test::OutOfMemoryReport(); }

std::uint32_t dynamic_memory_used() { return memory_used; }

void set_fatal_exit_hook(FatalExitHook) {}

}  // namespace linker
