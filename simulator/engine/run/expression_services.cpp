/*
 * Answers questions about variables from the stop address held by the break layer and the call
 * stack held by run control. A variable's storage class decides whether it counts as live and how
 * its value becomes an address: through the target's conversion hook, relative to a frame, or
 * unchanged. The depth set for the local frame affects address lookup but not the liveness test.
 * Pointer conversions are separate and use neither the position nor the stack.
 */
#include "simulator/engine/run/expression_services.h"

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

bool in_range(const VariableInfo& v) {
  const uint32_t at = break_layer().position.stop_address;
  return at >= v.range_start && at <= v.range_end;
}

// The frame of the variable's function: the selected one, or from the
// innermost the nearest frame of that function.
const CallFrame* frame_of(const VariableInfo& v) {
  RunControlState& r = run_control();
  if (r.selected_frame >= 0 && static_cast<std::size_t>(r.selected_frame) < r.stack.size())
    return &r.stack[r.stack.size() - 1 - static_cast<std::size_t>(r.selected_frame)];
  // Without a valid selected depth the search runs from the back of the vector, where the
  // innermost frame is, so recursion yields the latest call.
  for (auto it = r.stack.rbegin(); it != r.stack.rend(); ++it)
    if (it->function == v.function) return &*it;
  return nullptr;
}

// Depth counts from the innermost: with three frames, depth 1 is index 1. An unset or too large
// depth falls back to the innermost, so null means an empty stack.
const CallFrame* selected_frame() {
  RunControlState& r = run_control();
  if (r.stack.empty()) return nullptr;
  if (r.selected_frame >= 0 && static_cast<std::size_t>(r.selected_frame) < r.stack.size())
    return &r.stack[r.stack.size() - 1 - static_cast<std::size_t>(r.selected_frame)];
  return &r.stack.back();
}

}  // namespace

bool if_active_M40(const VariableInfo& v) {
  const RunControlState& r = run_control();
  switch (v.storage_class) {
    case 2: case 4: case 6: case 9: case 14: return true;
    case 7: case 11: case 13: case 15: {
      if (r.stack.empty()) return false;
      // For outer frames the function alone decides. The stop address lies in the innermost
      // function, so the range can be tested only for that one.
      for (std::size_t i = 0; i + 1 < r.stack.size(); ++i)
        if (r.stack[i].function == v.function) return true;
      return r.stack.back().function == v.function && in_range(v);
    }
    case 8: case 12:
      return !r.stack.empty() && r.stack.back().function == v.function && in_range(v);
    default:
      internal_error_M00("if_active_M40", "illegal storage class", v.storage_class, 0);
      return false;
  }
}

void set_local_frame_M40(int depth) { run_control().selected_frame = depth; }

uint32_t get_addr_M40(const VariableInfo& variable, uint8_t* memory_class) {
  uint8_t sc = variable.storage_class;
  uint8_t mc = variable.memory_class;
  uint32_t value = variable.value;
  const uint32_t at = break_layer().position.stop_address;
  const VariableLocation* live = nullptr;
  // The last entry starting at or before the stop address wins, so entries must be in ascending
  // order. With starts 0x100 and 0x120, address 0x118 takes the first. Class 21 leaves the
  // variable's own values in force.
  for (const VariableLocation& l : variable.locations)
    if (l.start <= at) live = &l;
  if (live && live->storage_class != 21) {
    sc = live->storage_class;
    mc = live->memory_class;
    value = live->value;
  }
  if (memory_class) *memory_class = mc;
  const AddressConversionHook hook = target_record().address_conversion;
  switch (sc) {
    case 2: case 4: case 14: return hook ? hook(value, mc) : value;
    case 7: case 13: {
      const CallFrame* f = frame_of(variable);
      if (!f) error_M00(62);
      // The value is an offset from the frame: 4 with a frame2 of 0x8000 gives 0x8004.
      return value + f->frame2;
    }
    case 8: case 12: {
      const CallFrame* f = selected_frame();
      // These classes have an address only while the selected frame belongs to the variable's
      // function; otherwise error 63 is raised.
      if (!f || f->function != variable.function) error_M00(63);
      return value;
    }
    // Classes 22 and 23 replace the memory class already stored for the caller.
    case 22: if (memory_class) *memory_class = 6; return value;
    case 23: if (memory_class) *memory_class = 7; return value;
    default:
      if (sc < 2 || sc > 23) {
        internal_error_M00("get_addr_M40", "illegal sc", sc, 0);
        return 0;
      }
      return value;
  }
}

uint32_t value_to_address_M40(PointerValue& pointer) {
  if (format_address_P10(pointer) != 0) error_M00(5);
  return pointer.address;
}

PointerValue pointer_parts_M40(uint32_t address, int pointer_kind, uint8_t memory_type) {
  PointerValue p{};
  p.pointer_kind = pointer_kind;
  p.address = address;
  p.memory_type = memory_type;
  return p;
}

}  // namespace rimz80
