// Reads over one record after its tag by its field syntax, reporting what a
// broken record is: a selector without a sub-tag row is error 8 naming the
// record, an over-long VAR error 113, a code the table may not hold the
// internal error of the walker. The end of the data inside the record is
// left to the caller, which sees it on its stream.
#pragma once

#include <cstdint>

#include "linker/input/format/record_walker.h"
#include "linker/input/record_index.h"

namespace linker {

// Reports a failed walk; returns only for kDone and kEndOfData.
void report_walk_outcome(const vorda::WalkOutcome& outcome, std::int32_t tag);

template <vorda::ByteSource Stream>
void skip_record(Stream& stream, const std::uint8_t* syntax, bool wide_external,
                 bool varint_index, std::int32_t tag) {
  const vorda::WalkOutcome outcome =
      vorda::walk_record(stream, record_index(), syntax, vorda::FieldWidths{wide_external, varint_index},
                         static_cast<std::uint8_t>(tag));
  if (outcome.result != vorda::WalkResult::kDone) report_walk_outcome(outcome, tag);
}

}  // namespace linker
