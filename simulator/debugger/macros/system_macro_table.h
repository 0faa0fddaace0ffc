// The system macros in registration order: name, the kernel states they
// may run in, the kinds of their parameters and their handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "simulator/debugger/macros/system_macro_handlers.h"

namespace rimz80::macros {

struct SystemMacro {
  std::string_view name;
  uint16_t mask;
  std::array<uint8_t, 8> kinds;  // 0 ends the list
  SystemHandler handler;
};

namespace k {
constexpr uint8_t V = kFormalVariable, H = kFormalFileHandle, S = kFormalString,
                  P = kFormalPredef, E = kFormalExpr;
}  // namespace k

inline constexpr std::array<SystemMacro, 30> kSystemMacros = {{
    {"__printLastMacroError", kAnyState, {}, handlers::print_last_error},
    {"__getLastMacroError", kAnyState, {}, handlers::get_last_error},
    {"__processorOption", kStartOnly, {k::S}, handlers::processor_option},
    {"__go", kRunLevels, {}, handlers::go},
    {"__step", kRunLevels, {k::P}, handlers::step},
    {"__multiStep", kRunLevels, {k::P, k::E}, handlers::multi_step},
    {"__autoStep", kRunLevels, {k::E}, handlers::auto_step},
    {"__reset", kRunLevels, {}, handlers::reset},
    {"__calls", kRunLevels, {k::P}, handlers::calls},
    {"__realtime", kRunLevels, {k::P}, handlers::realtime},
    {"__registerMacroFile", kAnyState, {k::S}, handlers::register_macro_file},
    {"__openFile", kAnyState, {k::V, k::S, k::P}, handlers::open_file},
    {"__closeFile", kAnyState, {k::H}, handlers::close_file},
    {"__rewindFile", kAnyState, {k::H}, handlers::rewind_file},
    {"__readFile", kAnyState, {k::H}, handlers::read_file},
    {"__readFileGuarded", kAnyState, {k::H, k::V}, handlers::read_file_guarded},
    {"__writeFile", kAnyState, {k::H, k::E}, handlers::write_file},
    {"__readMemoryByte", kAfterStart, {k::E, k::S}, handlers::read_memory_byte},
    {"__writeMemoryByte", kAfterStart, {k::E, k::E, k::S}, handlers::write_memory_byte},
    {"__setBreak", kRunLevels, {k::S, k::S, k::E, k::E, k::S, k::P, k::S, k::S}, handlers::set_break},
    {"__clearBreak", kRunLevels, {k::S, k::S, k::S}, handlers::clear_break},
    {"__clearAllBreaks", kRunLevels, {}, handlers::clear_all_breaks},
    {"__setMap", kAfterStart, {k::E, k::S, k::E, k::S}, handlers::set_map},
    {"__clearMap", kAfterStart, {k::E, k::S}, handlers::clear_map},
    {"__clearAllMaps", kAfterStart, {}, handlers::clear_all_maps},
    {"__orderInterrupt", kRunLevels, {k::S, k::E, k::E, k::E, k::E, k::E}, handlers::order_interrupt},
    {"__cancelInterrupt", kRunLevels, {k::E}, handlers::cancel_interrupt},
    {"__cancelAllInterrupts", kRunLevels, {}, handlers::cancel_all_interrupts},
    {"__enableInterrupts", kRunLevels, {}, handlers::enable_interrupts},
    {"__disableInterrupts", kRunLevels, {}, handlers::disable_interrupts},
}};

}  // namespace rimz80::macros
