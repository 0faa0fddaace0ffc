/*
 * Pairs the steps of one statement information with the addresses an output phase reaches, and
 * sends the filter a file reference and a line record for them. The constructor copies the
 * information and loads the first step's address; StepsAt and EmitFileStart then consume steps,
 * with Advance keeping the current address in line with the current step. The cursor only moves
 * forward, and StepsAt consumes a step only at its exact address, so callers go through the
 * addresses in ascending order.
 */
#include "linker/debuginfo/source_line_cursor.h"

#include <algorithm>

#include "linker/debuginfo/line_sequence.h"

namespace linker {
namespace {

enum : std::int32_t { kLineStep = 1, kFileStartStep = 3, kFlowStep = 11 };

// The line code of the line-step kinds; 0 for the others.
std::uint8_t line_code_of(std::int32_t kind) {
  switch (kind) {
    case kLineStep:
      return 12;
    case kFileStartStep:
      return 14;
    case kFlowStep:
      return 15;
    default:
      return 0;
  }
}

std::uint32_t line_in_file(const DiSourceLineSequence* sequence, std::uint32_t line) {
  return sequence == nullptr ? line : sequence->LineInFile(line);
}

}  // namespace

SourceLineCursor::SourceLineCursor(const OgStatementInfo& info, const AreaAddress& block_start,
                                   std::vector<const DiFile*> files, OutputFilterM08& filter,
                                   bool part_in_module)
    : info_(std::make_unique<OgStatementInfo>(info)),
      block_start_(block_start),
      files_(std::move(files)),
      filter_(filter),
      part_in_module_(part_in_module) {
  current_ = 0;
  Advance();
}

// Sets the address of the current step, or the area's greatest address when
// no step is left, so that no address of the part matches it.
void SourceLineCursor::Advance() {
  if (current_ < info_->steps.size()) {
    current_address_ =
        block_start_ + CheckedInt64::FromUnsigned32(info_->steps[current_].code_offset);
  } else {
    current_address_ = AreaAddress(CheckedInt64::FromParts(CheckedInt64::kMaxMagnitude, false),
                                   block_start_.area);
  }
}

bool SourceLineCursor::HasLines() const {
  const OgStatementInfo& info = *info_;
  if (info.flag1 != 0 || info.flag2 == 0 || info.steps.empty()) return false;
  const std::int32_t first = info.steps[0].kind;
  if (first != kFileStartStep && first != kFlowStep) return false;
  // The list is known to be non-empty here, so begin() + 1 is valid. A step at or past the end of
  // the code does not count: with a code size of 10, offset 9 counts and offset 10 does not.
  return std::any_of(info.steps.begin() + 1, info.steps.end(), [&](const auto& step) {
    return (step.kind == kLineStep || step.kind == kFlowStep) && step_position_count(step) > 0 &&
           step.code_offset < info.code_size;
  });
}

void SourceLineCursor::EmitFileStart() {
  if (current_ >= info_->steps.size() || info_->steps.empty()) return;
  const OgStatementInfo::Step& step = info_->steps[current_];
  if (step.kind != kFileStartStep || info_->steps[0].code_offset != 0) return;
  Emit(step, 14);
  // Consumed here, so that StepsAt for the same address does not emit this step a second time.
  ++current_;
  Advance();
}

void SourceLineCursor::StepsAt(const AreaAddress& address) {
  if (!part_in_module_) return;
  const OgStatementInfo::Step* last = nullptr;
  while (current_ < info_->steps.size() && current_address_.area == address.area &&
         current_address_.offset == address.offset) {
    const OgStatementInfo::Step& step = info_->steps[current_];
    // Later steps replace earlier ones: kinds 1, 5 and 11 at one address, with ranges, give one
    // record, for kind 11. Steps of other kinds or without a range are consumed but leave the
    // choice as it was.
    if (line_code_of(step.kind) != 0 && !step.range.IsEmpty()) last = &step;
    ++current_;
    Advance();
  }
  if (last != nullptr) Emit(*last, line_code_of(last->kind));
}

void SourceLineCursor::Emit(const OgStatementInfo::Step& step, std::uint8_t line_code) {
  const DiSourcePosition start = step.range.Start();
  const DiSourcePosition end = step.range.End();
  const DiSourceLineSequence* sequence = step.range.sequence;
  const DiFile* file = sequence == nullptr ? nullptr : sequence->FileAt(step.range.start_line);
  std::int32_t number = -1;
  if (file != nullptr) {
    const auto found = std::find(files_.begin(), files_.end(), file);
    if (found != files_.end()) number = static_cast<std::int32_t>(found - files_.begin());
  }
  // A reference goes out only when the file changes. last_file_ starts at -1, the number of a step
  // with no known file, so such a first step sends none.
  if (number != last_file_) {
    filter_.FileReference(number, files_);
    last_file_ = number;
  }
  filter_.SourceFile(SourceStatement{line_in_file(sequence, start.line), start.column,
                                     line_in_file(sequence, end.line), end.column},
                     line_code);
}

}  // namespace linker
