#include "linker/debuginfo/di_file.h"

#include <utility>

namespace linker {
namespace {

// Only ever compared, so it needs no reset between runs.
std::uint64_t next_file_sequence = 0;

}  // namespace

DiFile::DiFile(std::string name, std::int64_t time_stamp, std::uint32_t line_count)
    : name_(std::move(name)),
      time_stamp_(time_stamp),
      line_count_(line_count),
      sequence_(next_file_sequence++) {}

}  // namespace linker
