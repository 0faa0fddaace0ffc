// Options that relate segments defined by the placement options; applied in
// the second pass, when every placement option has defined its names:
// "-K" (duplicated segment contents), "-Q" (copy initialisation) and
// "--disable_overlay_check" / "--disable_overlap_check" (segments that may
// overlap each other).
#pragma once

#include <cstdint>
#include <vector>

#include "linker/input/object_model.h"
#include "linker/placement/checked_int64.h"

namespace linker {

void handle_duplicate_option(const char* argument);       // "-K"
void handle_copy_init_option(const char* argument);       // "-Q"
void handle_overlap_exemption_option(const char* argument);  // both "--disable_..."

// One per "-K" option; segment-name nodes and their first records point to
// it through their duplicate data.
struct duplicate_record {
  std::uint32_t count = 0;  // all ones: as many copies as there are banks
  CheckedInt64 increment;
};
inline constexpr std::uint32_t kDuplicateCountAllBanks = 0xFFFFFFFFu;
bool duplicates_used();

// "-Q": the segment initialised by copy and the segment holding its
// initial contents, in option order.
struct copy_init_pair {
  segment_name_node* initialized;
  segment_name_node* initializer;
};
const std::vector<copy_init_pair>& copy_init_pairs();
// The pair the node takes part in, or null.
const copy_init_pair* find_copy_init_pair(const segment_name_node* node);

// The nodes that may overlap the node, in the order they were listed; null
// when the node has no exemptions.
const std::vector<segment_name_node*>* overlap_exemptions(const segment_name_node* node);
bool may_overlap(const segment_name_node* a, const segment_name_node* b);

void reset_segment_relation_options();

}  // namespace linker
