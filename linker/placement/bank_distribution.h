// Banked placement ("-b"): the parts of the banked segments are spread over
// banks of a fixed length that follow each other at a fixed increment,
// largest parts first; each bank becomes a segment of its own whose range
// record is the bank, and the address pass places its parts there.
#pragma once

#include <cstdint>

namespace linker {

struct segment_record;

// Errors 83, 145, 21 and 107. The banks are kept for the master segment
// list.
void distribute_banks();

// The bank segments in bank order, linked through their next-segment link.
segment_record* bank_segment_list();

// The largest bank counter reached in the run (the first bank of a
// definition has the number 2); 0 without banks.
std::uint32_t highest_bank_number();

// Start of a run: no banks.
void reset_bank_distribution();

}  // namespace linker
