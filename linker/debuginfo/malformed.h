// The one failure of every debug-record decoder whose input breaks its own
// framing (a number running past the payload, a count larger than the bytes
// left, an index outside its table): an internal error that names the kind
// of record, so corrupt input never reads out of range.
#pragma once

#include <cstddef>

namespace linker {

enum class MalformedRecord {
  kStatementInfo,       // "Malformed statement info record"
  kLineSequence,        // "Malformed source line sequence record"
  kLocationExpression,  // "Malformed location expression"
  kResourceTuple,       // "Malformed resource tuple record"
  kCallFrameInfo,       // "Malformed call frame info record"
};

// P0 is the offset in the payload where decoding stopped.
[[noreturn]] void report_malformed(MalformedRecord kind, std::size_t offset);

}  // namespace linker
