// Target-layer services of the Z80/HD64180 that need no engine state, and the
// records some of them fill.
#pragma once

#include <cstdint>

namespace rimz80 {

// The memory-location query of the kernel's memory exports.
struct MemoryLocationQuery {
  uint32_t address;
  uint8_t memory_type;
  uint8_t query_kind;
  uint64_t space_size;  // the in-range value of all ones, plus 1
  uint32_t space_start; // 0
  uint32_t unit_bits;   // 8
  uint32_t unit_bytes;  // 1
};

// A pointer value as the pointer conversions see it; the typed values of the
// expression subsystem wrap it.
struct PointerValue {
  int pointer_kind;  // 0 data, 8 function, 9 banked function
  uint32_t address;
  uint8_t memory_type;
  char error_text[16];
};

struct DefaultMemoryInfo {
  int a, b, c;
  const char* name;
};

int segtype_class_P10(int segment_type, int ignored);
int segment_memory_type_P10(uint32_t address);
int decode_SFR_P10(char* text, uint32_t address, uint8_t memory_type, int object_size);
int pointed_to_memory_P10(int pointer_kind, char* text);
int format_address_P10(PointerValue& value);
bool is_startup_module_P10(const char* name);
DefaultMemoryInfo default_memory_info_P10();
int stack_grows_up_P10();
int target_hook_stub_P10(int a, int b);
void empty_target_hook_P10(int a, int b);
const char* interrupt_name_callback_P10(uint8_t source);
int get_regvar_size(int register_number);

}  // namespace rimz80
