/*
 * Keeps one process-wide table of routines that the optimizer calls through. Until something is
 * bound, the table holds defaults: warnings vanish, no object counts as volatile, and an internal
 * error or a request for a new record or label prints a diagnostic and aborts.
 */
#include "compiler/optimizer/services.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace optimizer {
namespace {

[[noreturn]] void abort_run(const char* function, const char* text, int p0, int p1) {
  std::fprintf(stderr, "In function: %s\nDiagnostic: %s\nLine: 0   P0: %d    P1: %d\n", function, text, p0, p1);
  std::abort();
}
void no_warning(int, std::int32_t) {}
bool never_volatile(const Am*) { return false; }
void no_line(const CvmRecord*) {}
CvmRecord* no_label(int) { abort_run("new_label_cvm", "No label service", 0, 0); }
void* heap(std::size_t bytes) { return ::operator new(bytes); }
CvmRecord* no_cvm() { abort_run("new_cvm", "No record service", 0, 0); }

Services& bound() {
  static Services s{no_warning, abort_run, never_volatile, no_line, nullptr, no_label, nullptr, no_cvm, heap, nullptr, 0, nullptr, nullptr, nullptr, nullptr};
  return s;
}

}  // namespace

// The whole table is replaced, so a null slot in s overwrites its default too.
void bind_services(const Services& s) { bound() = s; }
const Services& services() { return bound(); }

void internal_error(const char* function, const char* text, int p0, int p1) {
  bound().internal_error(function, text, p0, p1);
  std::abort();  // the bound routine does not come back
}

void warning_at(int number, std::int32_t line) { bound().warning_at_line(number, line); }

}  // namespace optimizer
