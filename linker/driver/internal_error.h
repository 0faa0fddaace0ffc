// The linker's failure paths and its own memory. None of the reporting
// functions returns: each ends the run with exit status 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace linker {

[[noreturn]] void internal_error(const char* function, const char* diagnostic,
                                 std::int32_t p0, std::int32_t p1);
[[noreturn]] void internal_error_diag(const char* diagnostic);
[[noreturn]] void internal_error_f(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Raises the error count, closes the files and ends the process with 3.
[[noreturn]] void fatal_exit();

// While it lives, the bytes being interpreted are an input file's, and a
// consistency check that fails on them says the file is damaged: the
// internal errors of its readers are reported as error 113 ("Corrupt input
// file", with the failed check as its text, text slots 3 and 4 naming the
// file and the module) instead of the internal-error banner. A module's
// checksum is checked only at its end, after its records were read, and a
// damaged file must never look like a fault of the linker.
class InputFaultScope {
 public:
  InputFaultScope();
  ~InputFaultScope();
  InputFaultScope(const InputFaultScope&) = delete;
  InputFaultScope& operator=(const InputFaultScope&) = delete;
};

// Permanent memory for linker records, never freed one by one.
void* pool_alloc(std::size_t size);
// A copy of the text with a terminating 0 in permanent memory.
const char* pool_copy(std::string_view text);
// One counted heap block; the out-of-memory report on failure.
void* heap_alloc_counted(std::size_t size);
// Prints the out-of-memory report and ends the run.
[[noreturn]] void out_of_memory();

// Bytes counted so far (the "Dynamic memory used" figure).
std::uint32_t dynamic_memory_used();

// Unit tests install a hook that runs instead of ending the process; it
// must not return (it throws). Null restores the normal exit.
using FatalExitHook = void (*)(int status);
void set_fatal_exit_hook(FatalExitHook hook);

// Unit tests that check failure texts install a hook that sees an internal
// error before it is reported; it must not return (it throws). Null restores
// the normal report.
using InternalErrorHook = void (*)(const char* function, const char* diagnostic,
                                   std::int32_t p0, std::int32_t p1);
void set_internal_error_hook(InternalErrorHook hook);

}  // namespace linker
