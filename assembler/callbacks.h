// Seven hooks through which a back end can take over single decisions of
// the core; the core asks a slot only when a function is installed.
#pragma once

#include <cstdint>

namespace assembler {

using CallbackFunction = std::int32_t (*)(std::intptr_t argument);

inline constexpr int kCallbackSlots = 7;

void clear_callbacks_A14();
void set_callback_A14(int slot, CallbackFunction function);
std::int32_t call_callback_A14(int slot, std::intptr_t argument);
bool has_callback_A14(int slot);

}  // namespace assembler
