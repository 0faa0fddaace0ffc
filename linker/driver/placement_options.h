// The segment placement options "-Z" (sequential), "-P" (packed) and "-b"
// (banked). "-Z" and "-P" each make one placement command
// (linker/placement/placement_command.h); "-b" gives its segments bank
// definitions and puts them on the banked-segment list. Every segment named
// gets a placement declaration (a kind-1 segment record) on its name.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/input/object_model.h"
#include "linker/placement/checked_int64.h"

namespace linker {

void handle_sequential_placement_option(const char* argument, int position);  // "-Z"
void handle_packed_placement_option(const char* argument, int position);      // "-P"
void handle_banked_placement_option(const char* argument);                    // "-b"

// Bank kinds: 1 plain, 2 "-b#", 3 "-b@".
enum : std::uint8_t { kBankPlain = 1, kBankTranslated = 2, kBankTranslatedAt = 3 };

// What "-b" gives a segment name. The first name of an option holds the
// whole definition; the names after it hold the bank length in the first
// field and nothing else.
struct bank_definition {
  CheckedInt64 start;      // first field; the length for names after the first
  CheckedInt64 length;
  CheckedInt64 increment;
  std::uint32_t count = 0xFFFFFFFFu;  // all ones: no limit
  bool first_of_option = false;
  // Written after ",": goes on in the bank of the segment before it.
  bool continues_bank = false;
};

struct banked_segment {
  segment_name_node* node;
  segment_record* declaration;
  std::uint8_t bank_kind;
};

// The "-b" segments in the order named.
const std::vector<banked_segment>& banked_segments();
bool banking_used();
// The node's bank definition, or null.
const bank_definition* find_bank_definition(const segment_name_node* node);
// The first field of the node's bank definition (0 without one).
CheckedInt64 lookup_segment_value(const segment_name_node* node);

void reset_placement_options();

}  // namespace linker
