// The check settings: "-z" (overlap checks, overlap_settings.h), "-R"
// (relocation range checks), "-n" (module-local symbols) and
// "--stack_depth_check" (the stack depth limit).
#pragma once

#include <cstdint>

namespace linker {

void handle_overlap_option(const char* argument);       // "-z"
void handle_range_check_option(const char* argument);   // "-R"
void handle_local_symbols_option(const char* argument); // "-n"
void handle_stack_depth_option(const char* argument);   // "--stack_depth_check"

// Range-check level: 2 errors (start), 1 warnings ("-Rw"), 0 off ("-R").
enum : std::uint8_t { kRangeChecksOff = 0, kRangeChecksWarn = 1, kRangeChecksError = 2 };
std::uint8_t range_check_level();

// Local-symbol suppression: 0 none, 3 all ("-n"), bit 0 alone the
// compiler-generated ones ("-nc").
enum : std::uint8_t { kSuppressGeneratedLocals = 0x1, kSuppressAllLocals = 0x3 };
std::uint8_t local_symbol_suppression();
// True under "-n" (every module-local symbol suppressed).
bool all_locals_suppressed();

// The stack depth limit, and whether "--stack_depth_check" gave one.
bool stack_depth_check_given();
std::uint32_t stack_depth_limit();

void reset_check_options();

}  // namespace linker
