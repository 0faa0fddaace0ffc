// The short Z80 programs that the ucsim cross-check runs in both simulators.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace crosscheck {

struct Chunk {
  uint16_t address;
  std::vector<uint8_t> bytes;
};

// Memory compared after the run, each byte ANDed on both sides with its
// mask (all bits when masks is empty): the F bytes of pushed AF words keep
// only the flags compared.
struct Region {
  uint16_t address;
  uint16_t length;
  std::vector<uint8_t> masks;
};

struct Case {
  std::string name;
  std::vector<Chunk> chunks;  // the first is the code at 0000h
  uint16_t halt;              // address of the HALT that ends the program
  std::vector<Region> regions;
  bool compare_cycles = true;
};

// The stack of every program starts here; the programs push AF after each
// instruction whose flags are compared. (ucsim reports a stack overflow
// below F000h.)
constexpr uint16_t kStackTop = 0xFF00;

std::vector<Case> crosscheck_cases();

}  // namespace crosscheck
