// The linker's record-table index. The Loader builds it before it reads the
// first object; building it also gives the diagnostics the record names
// that error 8 prints.
#pragma once

#include "linker/input/format/record_index.h"

namespace linker {

// Builds the index of the format's tables once; a table holding a tag or a
// sub-tag twice is an internal error.
void init_record_index();

// The index (built on first use when init_record_index was not called).
const vorda::RecordIndex& record_index();

// Builds an index of the given tables the way the Loader builds its own:
// the internal error on a duplicate. For tests of table faults.
void build_record_index_or_fail(std::span<const vorda::RecordRow> rows,
                                std::span<const vorda::SubTagRow> type_rows,
                                std::span<const vorda::SubTagRow> scoped_rows,
                                vorda::RecordIndex& index);

}  // namespace linker
