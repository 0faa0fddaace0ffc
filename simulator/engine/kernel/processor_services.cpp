// The processor layer's small services: cached reads of target memory, the
// checked one-byte write, address texts, the register table and the
// register trace.
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {

constexpr int kCacheSize = 32;
constexpr int kMaxReadLength = 6;

struct ReadCache {
  uint8_t bytes[kCacheSize] = {};
  uint32_t address = 0;
  uint8_t memory_type = 0;
  uint32_t run_counter = 0;
  // Host writes and the line assembler change memory without a run; they
  // advance the memory-change counter, so the cache must follow it too.
  uint32_t write_counter = 0;
  bool valid = false;
};

struct ProcessorState {
  ReadCache cache;
  uint32_t run_counter = 0;
  int rows = 0;
};

ProcessorState g;

bool served_by_cache(uint32_t address, uint8_t memory_type, int length) {
  const ReadCache& c = g.cache;
  if (!c.valid || c.run_counter != g.run_counter || c.write_counter != memory_write_counter_M51())
    return false;
  if (c.memory_type != kMemBanked || memory_type != kMemBanked) return false;
  return address >= c.address &&
         static_cast<uint64_t>(address) + static_cast<uint64_t>(length) <=
             static_cast<uint64_t>(c.address) + kCacheSize;
}

void fill_cache(uint32_t address, uint8_t memory_type, int length) {
  ReadCache& c = g.cache;
  c = ReadCache{};
  c.run_counter = g.run_counter;
  c.write_counter = memory_write_counter_M51();
  const int n = memory_type == kMemBanked ? kCacheSize : length;
  kernel_engine().read_E00(address, memory_type, c.bytes, n);
  c.address = address;
  c.memory_type = memory_type;
  c.valid = true;
}

void print_lines(std::string& names, std::string& values) {
  const std::string text = names + "\n" + values + "\n";
  print_to_host(text.c_str());
  names.clear();
  values.clear();
}

}  // namespace

uint32_t& run_counter_M50() { return g.run_counter; }

void reset_memory_access_M51() {
  g = ProcessorState{};
  memory_write_counter_M51() = 0;
}

uint32_t VIRTUAL_READ(uint32_t address, uint8_t memory_type, int length) {
  if (length == 0) length = 1;
  if (length < 0 || length > kMaxReadLength) {
    internal_error_M00("VIRTUAL_READ - P00", "illegal length", length, 0);
    return 0;
  }
  if (!served_by_cache(address, memory_type, length)) fill_cache(address, memory_type, length);
  return bytes_to_value_M51(g.cache.bytes + (address - g.cache.address), length);
}

void VIRTUAL_SET(uint32_t address, int32_t value, uint8_t memory_type) {
  if (value < -256 || value > 255 || memory_type != kMemBanked)
    internal_error_M00("VIRTUAL_SET - P00", "illegal parameter(s)", value, memory_type);
  const auto byte = static_cast<uint8_t>(value);
  kernel_engine().write_E00(address, memory_type, &byte, 1);
}

int address_text_P00(char* text, std::size_t size, uint32_t address) {
  if (kernel_engine().settings.mmu)
    return std::snprintf(text, size, "%02lX:%04lX", static_cast<unsigned long>(address >> 16),
                         static_cast<unsigned long>(address & 0xFFFF));
  return std::snprintf(text, size, "%04lX", static_cast<unsigned long>(address));
}

void select_register_table_P00() { g.rows = kernel_engine().register_rows(); }

int register_row_count_P00() { return g.rows ? g.rows : kernel_engine().register_rows(); }

const RegisterRow* register_row_P00(int index) {
  if (index < 0 || index >= register_row_count_P00()) return nullptr;
  return &kernel_engine().register_table()[index];
}

void trace_registers_P00() {
  std::string names, values;
  char text[32];
  names = "CYCLES\t";
  std::snprintf(text, sizeof text, "%04lX\t", static_cast<unsigned long>(GetReg_M23(kCyclesRegister)));
  values = text;
  const RegisterRow* flags = nullptr;
  for (int i = 0; const RegisterRow* row = register_row_P00(i); ++i)
    if (row->number == kFlagsRegister) flags = row;
  if (flags) {
    names += std::string(flags->flag_letters ? flags->flag_letters : flags->name) + "\t";
    values += format_register_bits_M23(GetReg_M23(kFlagsRegister), flags->size) + "\t";
  }
  print_lines(names, values);
  int in_line = 0;
  for (int i = 0; const RegisterRow* row = register_row_P00(i); ++i) {
    if (row->number == kFlagsRegister || row->number == kCyclesRegister) continue;
    const char* format = row->width == 2 ? "%02lX\t" : row->width == 6 ? "%06lX\t" : "%04lX\t";
    std::snprintf(text, sizeof text, format, static_cast<unsigned long>(GetReg_M23(row->number)));
    names += std::string(row->name) + "\t";
    values += text;
    if (++in_line == 5) {
      print_lines(names, values);
      in_line = 0;
    }
  }
  if (!names.empty()) print_lines(names, values);
}

}  // namespace rimz80
