// Reads over one record after its tag by its field syntax, reporting what a
// broken record is: a selector without a sub-tag row is error 8 naming the
// record, an over-long VAR error 113, a code the table may not hold the
// internal error of the walker. The end of the data inside the record is
// left to the caller, which sees it on its stream.
#pragma once

#include <cstdint>

#include "linker/driver/byte_stream.h"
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

// The linker's byte stream as a walker source: a read past the end of a
// file gives 0 and sets the stream's end-of-file flag, which the record loop
// reports.
class StreamByteSource {
 public:
  explicit StreamByteSource(stream_M02& stream) : stream_(stream) {}
  std::uint8_t ReadByte() { return stream_read_byte(stream_); }
  void SkipBytes(std::uint32_t n) { stream_skip_bytes(n, stream_); }
  bool Exhausted() const { return stream_.end_of_file; }

 private:
  stream_M02& stream_;
};

inline void skip_record(stream_M02& stream, const std::uint8_t* syntax, bool wide_external,
                        bool varint_index, std::int32_t tag) {
  StreamByteSource source(stream);
  skip_record(source, syntax, wide_external, varint_index, tag);
}

}  // namespace linker
