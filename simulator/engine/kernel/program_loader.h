// Loading the program file: the first byte chooses the format; Intel hex and
// Motorola S-records fill simulated memory through the load buffer under the
// pseudo module "ABSOLUTE"; the first load sets up the engine and target
// records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rimz80 {

struct LoadState {
  uint32_t load_address = 0;
  uint8_t memory_class = 0;
  uint32_t program_start = 0;
  bool start_taken = false;
  uint32_t total_written = 0;
  bool new_module = false;
  uint8_t c_memory_model = 0;
  // The two lowest nonzero banks at which code was placed.
  uint16_t lowest_bank = 0x7FF;
  uint16_t second_bank = 0x7FF;
  // The load buffer: its size (the engine's load hook may change it), the
  // target address of its first byte and the bytes buffered.
  uint16_t buffer_size = 200;
  uint32_t buffer_start = 0;
  std::vector<uint8_t> buffer;
  std::vector<uint8_t> read_back;
};

LoadState& load_state_M01();
void reset_load_state_M01();

// Loads the open program file (the kernel's byte reader gives the bytes).
void load_VORDA_M01();
// Fatal error 1, "Input file error: "text". Failed tag is value."; the load
// ends there.
[[noreturn]] void load_error_M01(const char* text, uint32_t value);

void first_load_init_M01();
void begin_absolute_module_M01();

void put_load_byte_M01(uint8_t byte);
void put_byte_advance_M01(uint8_t byte);
void flush_load_buffer_M01();
void set_load_address_M01(uint32_t address);

void load_intel_hex_M01();
void load_motorola_M01();
// Two upper-case hexadecimal digits, added to the record's sum.
uint8_t read_hex_byte_M01(uint32_t& sum);
// Passes over line ends and blanks up to and including the record mark
// (':' or 'S'); any other character ends the load as a bad character.
void skip_to_record_mark_M01(int mark);

}  // namespace rimz80
