#include "assembler/callbacks.h"

#include <array>

#include "assembler/core_services.h"

namespace assembler {
namespace {

std::array<CallbackFunction, kCallbackSlots> slots{};

}  // namespace

void clear_callbacks_A14() { slots.fill(nullptr); }

void set_callback_A14(int slot, CallbackFunction function) {
  if (slot < 0 || slot >= kCallbackSlots) {
    internal_error_AI00("set_callback_A14", "Illegal index", slot, 0);
    return;
  }
  slots[static_cast<std::size_t>(slot)] = function;
}

std::int32_t call_callback_A14(int slot, std::intptr_t argument) {
  if (slot < 0 || slot >= kCallbackSlots) {
    internal_error_AI00("set_callback_A14", "Illegal index", slot, 0);
    return 0;
  }
  CallbackFunction f = slots[static_cast<std::size_t>(slot)];
  return f != nullptr ? f(argument) : 0;
}

bool has_callback_A14(int slot) {
  return slot >= 0 && slot < kCallbackSlots && slots[static_cast<std::size_t>(slot)] != nullptr;
}

}  // namespace assembler
