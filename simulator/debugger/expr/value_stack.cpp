/*
 * Creates typed values and keeps them on one global stack of pointers until they are released. The
 * push functions take a type from a code, a memory kind or an existing value, have the shared push
 * allocate and register the value, and let that type convert the number, bytes or text. Values are
 * allocated singly and the array holds just their addresses, so returned pointers survive growth.
 * They end when a release reaches them, for which callers keep an earlier value_stack_size() as a
 * mark.
 */
#include "simulator/debugger/expr/value_stack.h"

#include <cstring>
#include <new>

#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80 {

namespace {

// Slots below count own live values; those from count up to capacity hold nothing usable.
struct ValueStack {
  SsValue** items = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
};

ValueStack g_stack;

// Out of memory has been reported as fatal error 81 by the allocation; the
// evaluation cannot go on.
void* checked(std::size_t size) {
  void* block = alloc_M00(size);
  // Failure leaves by exception, so callers use the block without a null test.
  if (!block) throw KernelAbort{81};
  return block;
}

void grow() {
  const std::size_t n = g_stack.count;
  // Doubles the array, starting at one slot: 1, 2, 4, 8. The new array is obtained before the old
  // one is freed, so an abort leaves the stack intact.
  const std::size_t capacity = n + (n > 0 ? n : 1);
  auto** items = static_cast<SsValue**>(checked(capacity * sizeof(SsValue*)));
  if (n) std::memcpy(items, g_stack.items, n * sizeof(SsValue*));
  free_block_F00(g_stack.items);
  g_stack.items = items;
  g_stack.capacity = capacity;
}

SsValue* push(const debugger::SsAbstractType* type) {
  if (g_stack.count == g_stack.capacity) grow();
  SsValue* value = new (checked(sizeof(SsValue))) SsValue(type);
  // Counted after construction, so a failed allocation registers no half-made value.
  g_stack.items[g_stack.count++] = value;
  return value;
}

}  // namespace

SsValue* push_value_copy(const SsValue& value) {
  SsValue* copy = push(value.type);
  copy->become(value);
  return copy;
}

SsValue* push_zero_value(uint32_t type_code) {
  SsValue* v = push(debugger::type_object_by_code(type_code));
  v->type->FromUInt32(*v, 0);
  return v;
}

SsValue* push_int_value(uint32_t type_code, int32_t number) {
  SsValue* v = push(debugger::type_object_by_code(type_code));
  v->type->FromInt32(*v, number);
  return v;
}

SsValue* push_int64_value(uint32_t type_code, uint32_t low, uint32_t high) {
  SsValue* v = push(debugger::type_object_by_code(type_code));
  v->type->FromInt64(*v, low, high);
  return v;
}

SsValue* push_base_value(uint32_t type_code, const uint8_t* bytes) {
  SsValue* v = push_zero_value(type_code);
  v->type->FromBytes(*v, bytes);
  return v;
}

SsValue* push_text_value(uint32_t type_code, const char* text) {
  SsValue* v = push(debugger::type_object_by_code(type_code));
  v->type->FromString(*v, text);
  return v;
}

SsValue* push_zero_pointer_value(int memory_kind) {
  SsValue* v = push(debugger::pointer_type_by_memory_kind(memory_kind));
  v->type->FromUInt32(*v, 0);
  return v;
}

SsValue* push_pointer_value(int memory_kind, uint32_t address) {
  SsValue* v = push(debugger::pointer_type_by_memory_kind(memory_kind));
  v->type->FromInt32(*v, static_cast<int32_t>(address));
  return v;
}

SsValue* push_pointer_words(int memory_kind, uint32_t low, uint32_t high) {
  SsValue* v = push(debugger::pointer_type_by_memory_kind(memory_kind));
  v->type->FromInt64(*v, low, high);
  return v;
}

SsValue* push_zero_plain_value(int) {
  SsValue* v = push(debugger::default_integral_type(0));
  v->type->FromUInt32(*v, 0);
  return v;
}

SsValue* push_plain_value(int, const uint8_t* bytes) {
  SsValue* v = push_zero_plain_value(0);
  v->type->FromBytes(*v, bytes);
  return v;
}

void release_values_above(std::size_t mark) {
  // A mark at or above the current size releases nothing, which also covers an empty stack.
  if (mark >= g_stack.count) return;
  for (std::size_t i = mark; i < g_stack.count; ++i) {
    g_stack.items[i]->~SsValue();
    free_block_F00(g_stack.items[i]);
  }
  g_stack.count = mark;
}

void clear_value_stack() { release_values_above(0); }

std::size_t value_stack_size() { return g_stack.count; }
std::size_t value_stack_capacity() { return g_stack.capacity; }

void reset_value_stack() {
  clear_value_stack();
  // The values must go first, because the array is needed to find them. Capacity 0 makes the next
  // push allocate again.
  free_and_clear_F00(g_stack.items);
  g_stack.capacity = 0;
}

}  // namespace rimz80
