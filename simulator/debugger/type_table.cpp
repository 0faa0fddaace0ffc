#include "simulator/debugger/type_table.h"

#include "simulator/debugger/engine_mmu.h"
#include "simulator/debugger/type_table_data.h"

namespace debugger {

namespace {

// One object holds every singleton: its members are built in declaration
// order, before any export of the driver runs, and destroyed in reverse.
struct TypeObjects {
  SsIntegralType unsigned_char{8, false};
  SsIntegralType unsigned_short{16, false};
  SsIntegralType unsigned_long{32, false};
  SsIntegralType unsigned_24bit{24, false};
  SsIntegralType signed_char{8, true};
  SsIntegralType signed_short{16, true};
  SsIntegralType signed_long{32, true};
  SsIntegralType signed_24bit{24, true};
  SsIntegralType wide_char{8, false};
  SsIntegralType plain_char{8, false};
  SsIntegralType boolean{8, false};
  SsFloatType float_type{32, 8, true};
  SsFloatType double_type{32, 8, true};
  SsPlainPointerType address16{16, &signed_short};
  SsPlainPointerType address32{32, &signed_long};
  SsPlainPointerType pointer_kind0{16, &signed_short};
  SsPlainPointerType pointer_kind8{16, &signed_short};
  SsPlainPointerType pointer_kind9{24, &signed_short};

  const SsAbstractType* in_order[type_object_count] = {
      &unsigned_char, &unsigned_short, &unsigned_long, &unsigned_24bit, &signed_char,
      &signed_short,  &signed_long,    &signed_24bit,  &wide_char,      &plain_char,
      &boolean,       &float_type,     &double_type,   &address16,      &address32,
      &pointer_kind0, &pointer_kind8,  &pointer_kind9,
  };
};

constinit TypeObjects objects;
bool prepared = false;

int index_of(const SsAbstractType* type) {
  for (int i = 0; i < type_object_count; ++i) {
    if (objects.in_order[i] == type) return i;
  }
  return -1;
}

const TypeCodeEntry* entry_of(std::uint16_t code) {
  for (const TypeCodeEntry& entry : type_code_table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

const SsAbstractType& type_object(TypeObject which) {
  return *objects.in_order[static_cast<int>(which)];
}

const SsAbstractType* type_object_by_code(std::uint32_t type_code) {
  const std::uint16_t code = static_cast<std::uint16_t>(type_code);
  if (code == 14) return mmu_is_off() ? &objects.address16 : &objects.address32;
  const TypeCodeEntry* entry = entry_of(code);
  return entry ? &type_object(entry->object) : &objects.unsigned_long;
}

int type_width_bits(std::uint32_t type_code) {
  const std::uint16_t code = static_cast<std::uint16_t>(type_code);
  if (code == 14) return mmu_is_off() ? 16 : 24;
  if (const TypeCodeEntry* entry = entry_of(code)) return entry->width_bits;
  for (const TypeCodeSize& size : extra_code_sizes) {
    if (size.code == code) return 8 * size.bytes;
  }
  return 0;
}

int type_code_of_value(const SsValue& value) {
  const int index = index_of(value.type);
  return index < 0 ? 0 : type_code_of_object[index];
}

const SsAbstractType* pointer_type_by_memory_kind(int memory_kind) {
  if (memory_kind == 8) return &objects.pointer_kind8;
  if (memory_kind == 9) return &objects.pointer_kind9;
  return &objects.pointer_kind0;
}

int memory_kind_of_value(const SsValue& value) {
  if (value.type == &objects.pointer_kind8) return 8;
  if (value.type == &objects.pointer_kind9) return 9;
  return 0;
}

const SsAbstractType* default_integral_type(int) { return &objects.unsigned_char; }

int plain_type_of_value(const SsValue&) { return 0; }

std::uint32_t forward_aggregate_word(const char*, std::uint32_t) { return 0; }

void prepare_type_table() { prepared = true; }

bool type_table_prepared() { return prepared; }

}  // namespace debugger
