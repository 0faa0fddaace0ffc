// The services every part of the assembler core and its back end calls:
// memory, internal errors, user diagnostics against the current statement,
// and the fatal stop. They are bound once per build: the assembler binds its
// own; the simulator's in-line assembler rebinds them to its kernel.
#pragma once

#include <cstddef>

namespace assembler {

struct CoreServices {
  void* (*allocate)(std::size_t bytes);
  void (*internal_error)(const char* function, const char* diagnostic, int p0, int p1);
  void (*user_error)(int number, const char* text);
  void (*user_warning)(int number, const char* text);
  void (*fatal_stop)();  // must not return
};

// The assembler's own binding.
CoreServices assembler_services();

void bind_core_services(const CoreServices& services);
const CoreServices& core_services();

void* get_memory_AI00(std::size_t bytes);
// Memory for a record of a segment chain (statements, markers, machine
// records and their bytes).
void* get_chain_memory_AI00(std::size_t bytes);
char* get_text_memory_AI00(std::size_t bytes);
void internal_error_AI00(const char* function, const char* diagnostic, int p0, int p1);
void user_error_AI00(int number, const char* text);
void user_warning_AI00(int number, const char* text);

// Every fatal path of the core ends here.
[[noreturn]] void fatal_exit_A01();

}  // namespace assembler
