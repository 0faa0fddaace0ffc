// The identity of one source file. Two files are the same file only when
// they are the same object; names are never compared for identity.
#pragma once

#include <cstdint>
#include <string>

#include "linker/debuginfo/rc_object.h"

namespace linker {

class DiFile : public GeRcObjectShare {
 public:
  // The line count a file made up by the linker uses.
  static constexpr std::uint32_t kMadeUpLineCount = 0x7FFFFFFF;

  // The count starts at 0; the creator takes the first reference.
  DiFile(std::string name, std::int64_t time_stamp, std::uint32_t line_count);

  // As the producer wrote it; "-" stands for standard input.
  const std::string& Name() const { return name_; }
  // Seconds since 1970.
  std::int64_t TimeStamp() const { return time_stamp_; }
  std::uint32_t LineCount() const { return line_count_; }
  // Creation order: files are ordered by it where an order is needed and
  // their names do not decide, never by their addresses.
  std::uint64_t Sequence() const { return sequence_; }

 private:
  std::string name_;
  std::int64_t time_stamp_;
  std::uint32_t line_count_;
  std::uint64_t sequence_;
};

// Orders files by creation.
struct DiFileCreationLess {
  bool operator()(const DiFile* a, const DiFile* b) const { return a->Sequence() < b->Sequence(); }
};

}  // namespace linker
