// The target's address spaces: "-M" (logical-to-physical address
// translation), "-U" (address sharing) and "-V" (relocation areas).
#pragma once

#include <vector>

#include "linker/placement/address_sharing_table.h"
#include "linker/placement/address_translation.h"
#include "linker/placement/area_range.h"

namespace linker {

void handle_address_translation_option(const char* argument);  // "-M"
void handle_address_sharing_option(const char* argument);      // "-U"
void handle_relocation_area_option(const char* argument);      // "-V"

// A pair of range lists from "-M" or "-U": byte k of the left ranges is
// byte k of the right ranges.
struct address_range_pair {
  AreaRangeVector left;
  AreaRangeVector right;
};

// The accepted "-M" pairs in option order (the translation tables
// themselves are kept by declare_address_translation). Address sharing is
// declared in the sharing table itself (declare_address_sharing); the
// accepted "-U" pairs are also recorded here in option order.
const std::vector<address_range_pair>& address_translation_pairs();
const std::vector<address_range_pair>& address_sharing_pairs();

// The run's address-sharing table, made on first use.
AddressSharingTable& address_sharing_table();

void reset_address_options();

}  // namespace linker
