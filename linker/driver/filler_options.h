// Filler bytes: "-H" gives the byte string that fills gaps, "-h" the
// ranges to fill ("-hc": the processor's code fill instead). The output
// writers take the byte of each filled address from filler_byte_at.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

void handle_filler_bytes_option(const char* argument);   // "-H"
void handle_filler_ranges_option(const char* argument);  // "-h"

// "-h" ranges, in option order.
struct fill_range_record {
  std::int32_t segment_type;
  AreaRangeVector ranges;
};

struct filler_settings {
  std::vector<std::uint8_t> bytes;  // the "-H" string
  bool given = false;               // "-H" was given
  bool code_fill = false;           // "-hc"
  std::vector<fill_range_record> fill_ranges;
};
const filler_settings& filler();

// The filler byte for an address: the string's byte at (address modulo the
// string's length); 0 without a string. An address that does not fit 32
// bits unsigned is an internal error.
std::uint8_t filler_byte_at(const CheckedInt64& address);

void reset_filler_options();

}  // namespace linker
