// Logical-to-physical address translation ("-M", and the banks of "-b#"
// and "-b@"): per canonical area, the byte pairs the options declared, as
// entries sorted both ways once the output asks for its first address.
#pragma once

#include <vector>

#include "linker/placement/area_address.h"
#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct TranslationEntry {
  CheckedInt64 logical;
  CheckedInt64 physical;
  CheckedInt64 size;
};

// Pairs byte k of the logical ranges with byte k of the physical ranges and
// adds the pairs to the tables of the logical ranges' canonical areas.
// False, with nothing added, when the lists do not cover the same number of
// bytes (a logical range given as a single address takes what is left).
bool declare_address_translation(const AreaRangeVector& logical, const AreaRangeVector& physical);

// True once some translation was declared in this run.
bool address_translation_exists();

// Sorts and checks every table (error 120 for ranges that overlap on
// either side); does its work once per run.
void finish_translation();

// The physical address of a logical one, in the address's own area. An
// address no entry holds is returned unchanged; with check set, one that
// lies in a physical range draws warning 53 (once per run).
AreaAddress translate_address(const AreaAddress& address, bool check);

// The end (exclusive) of the part of [start, end) that translates into one
// contiguous physical range.
AreaAddress translation_run_end(const AreaAddress& start, const AreaAddress& end);

// Error 121 (fatal) when [start, end) does not translate as one piece.
void check_single_translation(const AreaAddress& end, const AreaAddress& start);

// The entries of a canonical area in declaration order (sorted by logical
// start once finished); null when the area has none.
const std::vector<TranslationEntry>* translation_entries(VoArea canonical_area);

// Less-than on values in callback form, for sorting translation entries.
bool checked_int64_less(const CheckedInt64& a, const CheckedInt64& b);

void reset_address_translation();

}  // namespace linker
