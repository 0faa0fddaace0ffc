// Core services for the object writer's unit tests: memory from the C
// heap, internal errors and user diagnostics kept as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/object_buffer.h"

namespace object_test {

struct Recorded {
  std::vector<std::string> internal_errors;  // "function / diagnostic"
  std::vector<int> user_errors;
};

// Zeroed memory, the writer's and the tests' own; freed when the program ends.
void* allocate(std::size_t bytes);

Recorded& recorded();
// Binds the test services, resets the writer and gives it a fresh pair of
// chain records to stage behind.
void start_writer_test();
// The record the tests' machine records are linked behind.
assembler::ChainRecord* anchor();

// Opens a machine record behind the anchor, runs the writes, closes it and
// returns every byte of the machine records written.
template <class Writes>
std::vector<std::uint8_t> staged(Writes writes);

std::vector<std::uint8_t> machine_bytes_after(assembler::ChainRecord* from);
std::string hex(const std::vector<std::uint8_t>& bytes);

template <class Writes>
std::vector<std::uint8_t> staged(Writes writes) {
  assembler::set_object_position_A23(anchor());
  assembler::begin_machine_rec_A23();
  writes();
  assembler::object::end_machine_rec();
  return machine_bytes_after(anchor());
}

}  // namespace object_test
