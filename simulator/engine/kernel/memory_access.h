// The kernel's memory and register access: values in the program's byte
// order, the memory-write counter, the register table walk, and the cached
// reads and register trace of the processor layer.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/engine/engine_records.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

constexpr uint32_t kPcRegister = 30;
constexpr uint32_t kCyclesRegister = 40;
constexpr uint32_t kFlagsRegister = 8;
constexpr uint8_t kValueSpace = 6;  // the location holds the value itself

// Little-endian when bit 0 of the first module's address byte is set.
bool program_little_endian_M51();
void to_target_bytes(uint32_t value, uint8_t* buffer, int n);
uint32_t bytes_to_value_M51(const uint8_t* buffer, int n);
uint32_t read_value_M51(uint32_t address, uint8_t memory_space, int n);
void write_value_M51(uint32_t address, uint32_t value, uint8_t memory_space, int n);
void read_wide_M51(uint32_t address, uint8_t memory_space, int n, uint32_t& low, uint32_t& high);
void write_wide_M51(uint32_t address, uint8_t memory_space, int n, uint32_t low, uint32_t high);
uint32_t& memory_write_counter_M51();

int readMemory_M51(rimz80_memory* record);
int writeMemory_M51(rimz80_memory* record);
void testMemoryLocation_M51(rimz80_location* record);
int getSegType_M51(char* buffer, int memory_space);
int getMemList_M51(const uint16_t** list);

const char* InitRegisterInfo_M23(int restart, int* number, int* kind, int* width);
uint32_t GetReg_M23(int number);
void SetReg_M23(int number, uint32_t value);
bool find_register_M23(const char* name, uint32_t* number, uint32_t* size);
std::string format_register_bits_M23(uint32_t value, int size);
std::string format_cycles_M23(uint32_t cycles);

// --- processor layer services -----------------------------------------------------
uint32_t VIRTUAL_READ(uint32_t address, uint8_t memory_type, int length);
void VIRTUAL_SET(uint32_t address, int32_t value, uint8_t memory_type);
int address_text_P00(char* text, std::size_t size, uint32_t address);
void select_register_table_P00();
const RegisterRow* register_row_P00(int index);
int register_row_count_P00();
void trace_registers_P00();
// Counts runs and single steps; the read cache is valid while it stays.
uint32_t& run_counter_M50();

void reset_memory_access_M51();

}  // namespace rimz80
