// The small grammar of numbers, expressions and address ranges that many
// options share. Every reader takes a cursor into the option's argument,
// moves it past what it read and returns false when the text does not fit;
// the caller then raises its own syntax error. The caller puts the option
// into text slot 3 and its argument into slot 4 first: the numbered errors
// raised here (51, 52, 106, 140, 156, 163, 164) print them and end the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/area.h"
#include "linker/placement/area_range.h"
#include "linker/placement/checked_int64.h"

namespace linker {

// Open ranges: a single address is a range from it upward in this mode,
// and from 0 up to it in any other.
inline constexpr int kRangeUpward = 1;
inline constexpr int kRangeDownward = 2;

// No repeat or page split makes more ranges than this (error 106).
inline constexpr std::uint32_t kMaxRangesPerItem = 65536;

// Stand-in for the segment-name nodes of "{" name "}" items: the names in
// the order given. The object model's segment-name tree replaces it.
using SegmentNameList = std::vector<std::string>;

// An optional "0x", then the longest run of letters, digits, "_" and ".".
bool read_token(const char*& cursor, std::string& token);

// A number (hexadecimal unless decimal or a leading "." says decimal) or a
// command-line symbol ('quoted' names are always symbols).
bool read_option_value(const char*& cursor, bool decimal, CheckedInt64& value);

// "(" expression ")" or a value.
bool read_primary(const char*& cursor, CheckedInt64& value);

// | ^ & (right-grouping), << >> (right-grouping), + -, * / %, primaries.
bool read_expression(const char*& cursor, CheckedInt64& value);

// Copies the text up to the first terminator; true when one was met (the
// cursor stands on it), false at the end of the text.
bool read_field(const char*& cursor, const char* terminators, std::string& field);

// start ["-" last | ":+" size] with primaries; a single address is an open
// range when open ranges are allowed, else the reading fails.
bool read_range(const char*& cursor, int mode, bool open_allowed, VoArea area, AreaRange& range);

// Comma-separated ranges and "[" range "]" items with "*" count ["+" step]
// or "/" page. The list ends at the end of the text or at end (when not
// null); any other character after an item fails with the cursor on it.
bool read_range_list(const char* end, const char*& cursor, AreaRangeVector& ranges, int mode,
                     VoArea area);

// The same list (upward ranges) with "{" name "}" items as well.
bool read_range_and_segment_list(SegmentNameList& segments, const char*& cursor,
                                 AreaRangeVector& ranges, VoArea area);

}  // namespace linker
