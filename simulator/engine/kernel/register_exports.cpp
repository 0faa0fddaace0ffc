// The host's register window: the register table walk and register values.
// Register buffers travel low byte first, whatever the program's byte order.
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {

int g_walk = 0;

const RegisterRow* row_of_number(int number) {
  for (int i = 0; const RegisterRow* row = register_row_P00(i); ++i)
    if (row->number == number) return row;
  return nullptr;
}

uint32_t read_register(int number, int size) {
  uint8_t bytes[4] = {};
  kernel_engine().read_E00(static_cast<uint32_t>(number), kMemRegister, bytes, size);
  uint32_t value = 0;
  for (int i = 0; i < size && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

void write_register(int number, int size, uint32_t value) {
  uint8_t bytes[4] = {};
  for (int i = 0; i < size && i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  kernel_engine().write_E00(static_cast<uint32_t>(number), kMemRegister, bytes, size);
}

uint32_t program_counter() { return kernel_engine().current_position_P10(); }

}  // namespace

const char* InitRegisterInfo_M23(int restart, int* number, int* kind, int* width) {
  if (restart) g_walk = 0;
  const RegisterRow* row = register_row_P00(g_walk);
  if (!row) return nullptr;
  ++g_walk;
  if (number) *number = row->number;
  if (kind) *kind = row->display_kind;
  if (width) *width = row->width;
  return row->flag_letters ? row->flag_letters : row->name;
}

uint32_t GetReg_M23(int number) {
  uint32_t value = 0;
  under_recovery_point([&] {
    const RegisterRow* row = row_of_number(number);
    if (!row) {
      internal_error_M00("GetReg_M23", "illegal reg no", number, 0);
      return;
    }
    value = read_register(number, row->size);
  });
  return value;
}

void SetReg_M23(int number, uint32_t value) {
  under_recovery_point([&] {
    const RegisterRow* row = row_of_number(number);
    if (!row) {
      internal_error_M00("SetReg_M23", "illegal reg no", number, 0);
      return;
    }
    const uint32_t before = program_counter();
    write_register(number, row->size, value);
    ++memory_write_counter_M51();
    const uint32_t after = program_counter();
    if (after != before) update_pc_position_M21(after);
  });
}

bool find_register_M23(const char* name, uint32_t* number, uint32_t* size) {
  if (!name) return false;
  for (int i = 0; const RegisterRow* row = register_row_P00(i); ++i) {
    if (std::strcmp(row->name, name) != 0) continue;
    if (number) *number = row->number;
    if (size) *size = row->size;
    return true;
  }
  return false;
}

std::string format_register_bits_M23(uint32_t value, int size) {
  std::string bits;
  for (int bit = 8 * size - 1; bit >= 0; --bit) bits += (bit < 32 && (value >> bit & 1)) ? '1' : '0';
  return bits;
}

std::string format_cycles_M23(uint32_t cycles) {
  if (!engine_record().cycle_counter) return "---OFF----";
  char text[16];
  std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(cycles));
  return text;
}

}  // namespace rimz80
