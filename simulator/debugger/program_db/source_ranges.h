// The sorted ranges of a source file, for the statement operations.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

source_range_M01* find_range_M01(const source_file_M01* file, uint16_t line, uint16_t column);
// A new range in sorted position: after every range that starts at or
// before it.
source_range_M01* make_range_M01(source_file_M01* file, uint16_t line, uint16_t column,
                                 uint16_t end_line, uint16_t end_column);
void unlink_range_M01(source_file_M01* file, source_range_M01* range);

}  // namespace rimz80
