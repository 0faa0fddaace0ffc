// Values in the simulated program's byte order, and the memory-write counter.
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {
uint32_t g_write_counter = 0;
}  // namespace

uint32_t& memory_write_counter_M51() { return g_write_counter; }

bool program_little_endian_M51() {
  const ModuleRecord* first = first_module_M01();
  return first && (first->address_byte & 1);
}

void to_target_bytes(uint32_t value, uint8_t* buffer, int n) {
  const bool little = program_little_endian_M51();
  for (int i = 0; i < n; ++i) {
    const int shift = 8 * (little ? i : n - 1 - i);
    buffer[i] = shift < 32 ? static_cast<uint8_t>(value >> shift) : 0;
  }
}

uint32_t bytes_to_value_M51(const uint8_t* buffer, int n) {
  if (n < 1 || n > 4) {
    internal_error_M00("bytes_to_value_M51", "illegal cnt", n, 0);
    return 0;
  }
  const bool little = program_little_endian_M51();
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(buffer[i]) << (8 * (little ? i : n - 1 - i));
  return value;
}

uint32_t read_value_M51(uint32_t address, uint8_t memory_space, int n) {
  uint8_t bytes[4] = {};
  if (n < 1 || n > 4) return bytes_to_value_M51(bytes, n);
  kernel_engine().read_E00(address, memory_space, bytes, n);
  return bytes_to_value_M51(bytes, n);
}

void write_value_M51(uint32_t address, uint32_t value, uint8_t memory_space, int n) {
  if (n < 1 || n > 4) {
    internal_error_M00("write_value_M51", "illegal cnt", n, 0);
    return;
  }
  uint8_t bytes[4] = {};
  to_target_bytes(value, bytes, n);
  kernel_engine().write_E00(address, memory_space, bytes, n);
  ++g_write_counter;
}

namespace {

// n bytes as a pair of words in program byte order: the low word holds the
// last four bytes' value.
void split_wide(const uint8_t* bytes, int n, uint32_t& low, uint32_t& high) {
  const bool little = program_little_endian_M51();
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * (little ? i : n - 1 - i));
  low = static_cast<uint32_t>(v);
  high = static_cast<uint32_t>(v >> 32);
}

void join_wide(uint8_t* bytes, int n, uint32_t low, uint32_t high) {
  const bool little = program_little_endian_M51();
  const uint64_t v = static_cast<uint64_t>(high) << 32 | low;
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * (little ? i : n - 1 - i)));
}

}  // namespace

void read_wide_M51(uint32_t address, uint8_t memory_space, int n, uint32_t& low,
                   uint32_t& high) {
  if (n < 1 || n > 8) {
    internal_error_M00("read_wide_M51", "illegal cnt", n, 0);
    low = high = 0;
    return;
  }
  if (memory_space == kValueSpace) {
    low = address;
    high = 0;
    return;
  }
  uint8_t bytes[8] = {};
  kernel_engine().read_E00(address, memory_space, bytes, n);
  split_wide(bytes, n, low, high);
}

void write_wide_M51(uint32_t address, uint8_t memory_space, int n, uint32_t low, uint32_t high) {
  if (n < 1 || n > 8) {
    internal_error_M00("write_wide_M51", "illegal cnt", n, 0);
    return;
  }
  if (memory_space == kValueSpace) return;
  uint8_t bytes[8] = {};
  join_wide(bytes, n, low, high);
  kernel_engine().write_E00(address, memory_space, bytes, n);
  ++g_write_counter;
}

}  // namespace rimz80
