// Which segment types share an address space on the selected processor,
// worked out once per run. Codes here are object-format segment-type codes
// (1 CODE, 2 DATA, ... 5 BIT, 6 REGISTER, ... 16 NEARCODE).
//
// Two inputs come from elsewhere and are injected:
//  - the address-space rule of placement (separate_address_spaces), which
//    the placement model installs; until then every pair shares one space,
//    which is the rule of the Z80;
//  - the selected processor's row of the processor table, which processor
//    selection installs; until then no processor is selected (row 99).
#pragma once

#include <cstdint>

namespace linker {

// True when the two segment types lie in different address spaces.
using SeparateAddressSpacesFn = bool (*)(std::int32_t first_code, std::int32_t second_code);
// The selected processor's row of the processor table (99: none yet).
using SelectedCpuRowFn = std::int32_t (*)();

// Null restores the default. Either call forgets a table already built.
void set_separate_address_spaces(SeparateAddressSpacesFn rule);
void set_selected_cpu_row_source(SelectedCpuRowFn source);

// Forgets the table; the next query builds it again. Called at the start of
// every run.
void reset_segment_space_table();

inline constexpr std::int32_t kFirstSpaceCode = 1;
inline constexpr std::int32_t kLastSpaceCode = 16;
inline constexpr std::int32_t kBitCode = 5;
inline constexpr std::int32_t kRegisterCode = 6;
// The processor whose reports print no area names whatever its spaces.
inline constexpr std::int32_t kMsp430CpuRow = 37;

struct SegmentSpaceTable {
  // For codes 1 to 16: the lowest code sharing the code's address space.
  std::int32_t representative[kLastSpaceCode + 1];
  bool has_several_spaces;
  // Set while every separate pair involves REGISTER, or on the msp430:
  // reports then print no area names.
  bool spaces_differ_only_by_register;
  // BIT is an address space of its own; cleared when a byte memory holds
  // the bits.
  bool bit_space_is_own;
  // The byte memory that holds the bits (0 while bit_space_is_own).
  std::int32_t bit_byte_memory_code;
};

// Built on first use.
const SegmentSpaceTable& segment_space_table();

// The representative code of a code's address space; codes outside 1 to 16
// are their own representative.
std::int32_t canonical_segment_code(std::int32_t code);

}  // namespace linker
