#include "linker/debuginfo/line_sequence.h"

#include <algorithm>

#include "linker/debuginfo/malformed.h"

namespace linker {

// ---- Lookups ---------------------------------------------------------------

std::size_t OgSourceLineSequence::RowIndexOf(std::uint32_t line) const {
  // The row of a line is the one before the first row that starts after it;
  // a line before the first row belongs to the first row.
  const auto after = std::upper_bound(
      rows_.begin(), rows_.end(), line,
      [](std::uint32_t l, const LineSequenceRow& row) { return l < row.start_line; });
  if (after == rows_.begin()) return 0;
  return static_cast<std::size_t>(after - rows_.begin()) - 1;
}

const LineSequenceRow* OgSourceLineSequence::RowOf(std::uint32_t line) const {
  if (rows_.empty()) return nullptr;
  return &rows_[RowIndexOf(line)];
}

std::uint32_t OgSourceLineSequence::LineInFile(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  if (row == nullptr) return 0;
  return row->file_line + (line - row->start_line);
}

std::uint32_t OgSourceLineSequence::ResumeColumn(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  if (row == nullptr || row->start_line != line) return 0;
  return row->resume_column;
}

bool OgSourceLineSequence::IsOutside(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  return row == nullptr || row->file == nullptr;
}

bool OgSourceLineSequence::IsStandardInput(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  return row != nullptr && row->file != nullptr && row->file->Name() == "-";
}

std::uint16_t OgSourceLineSequence::IncludeDepth(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  return row == nullptr ? 0 : row->depth;
}

DiFile* OgSourceLineSequence::FileAt(std::uint32_t line) const {
  const LineSequenceRow* row = RowOf(line);
  return row == nullptr ? nullptr : row->file.get();
}

std::uint32_t OgSourceLineSequence::RunEnd(std::uint32_t line) const {
  if (rows_.empty()) return kEndSequenceLine;
  const std::size_t index = RowIndexOf(line);
  if (index + 1 >= rows_.size()) return kEndSequenceLine;
  return rows_[index + 1].start_line;
}

// ---- Walk ------------------------------------------------------------------

void OgSourceLineSequence::Walk(DiSourceLineSequence::Builder& visitor) const {
  // First pass: the resume column of the row that closes each inclusion,
  // kept on the row that opened it.
  std::vector<std::uint32_t> closing_column(rows_.size(), 0);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::size_t depth = rows_[i].depth;
    if (depth > open.size()) {
      open.push_back(i);
    } else if (depth < open.size()) {
      closing_column[open.back()] = rows_[i].resume_column;
      open.pop_back();
    }
  }
  // Second pass: base lines of the open inclusions turn rows back into calls.
  std::vector<std::uint32_t> bases{1};
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const LineSequenceRow& row = rows_[i];
    const std::size_t level = bases.size() - 1;
    if (row.depth > level) {
      visitor.Enter(row.start_line - bases.back(), closing_column[i], row.file.get());
      bases.push_back(row.start_line);
    } else if (row.depth == level) {
      visitor.Switch(row.start_line - bases.back(), row.file.get(), row.file_line);
      bases.back() = row.start_line - row.file_line + 1;
    } else {
      visitor.Leave();
      bases.pop_back();
      bases.back() = row.start_line - row.file_line + 1;
    }
  }
}

// ---- Builder ---------------------------------------------------------------

OgSourceLineSequence::Builder::Builder(OgSourceLineSequence& target)
    : rows_(target.rows_), stack_(1) {}

void OgSourceLineSequence::Builder::Append(std::uint32_t line, DiFile* file,
                                           std::uint32_t file_line, std::uint32_t resume_column,
                                           std::size_t depth) {
  rows_.push_back(LineSequenceRow{line, RcPtr<DiFile>(file), file_line, resume_column,
                                  static_cast<std::uint16_t>(depth)});
}

void OgSourceLineSequence::Builder::Enter(std::uint32_t a, std::uint32_t b, DiFile* f) {
  const std::uint32_t consumed = stack_.back().consumed;
  line_ = a < consumed ? line_ + 1 : line_ + (a - consumed);
  Append(line_, f, 1, 0, stack_.size());
  const std::uint32_t resume_line = a + (b == 0 ? 1 : 0);
  stack_.push_back(Inclusion{f == nullptr ? 0 : f->LineCount(), 0, current_, resume_line, b});
  current_ = RcPtr<DiFile>(f);
}

void OgSourceLineSequence::Builder::Switch(std::uint32_t a, DiFile* f, std::uint32_t c) {
  line_ = line_ + a - stack_.back().consumed;
  Append(line_, f, c, 0, stack_.size() - 1);
  stack_.back().consumed = c - 1;
  stack_.back().line_count = f == nullptr ? 0 : f->LineCount();
  current_ = RcPtr<DiFile>(f);
}

void OgSourceLineSequence::Builder::Leave() {
  // The bottom entry stands for the text outside the main file.
  if (stack_.size() <= 1) report_malformed(MalformedRecord::kLineSequence, 0);
  const Inclusion left = stack_.back();
  stack_.pop_back();
  // Skip the unread rest of the file, so every line keeps a number of its own.
  line_ = left.line_count >= left.consumed ? line_ + (left.line_count - left.consumed) : line_ + 1;
  current_ = left.parent;
  Append(line_, left.parent.get(), left.resume_line, left.resume_column, stack_.size() - 1);
  stack_.back().consumed = left.resume_line - 1;
}

// ---- Line-position cursor ---------------------------------------------------

void line_sequence_cursor_seek(LinePositionCursor& cursor, const DiFile* file,
                               std::uint32_t file_line, std::uint32_t column) {
  cursor.file = file;
  cursor.file_line = file_line;
  cursor.column = column;
  cursor.result = kLeastSourcePosition;
  const std::vector<LineSequenceRow>& rows = cursor.sequence->Rows();
  if (rows.empty()) return;
  const auto last = static_cast<std::uint32_t>(rows.size() - 1);
  if (file_line == 0 && column == 0) {
    if (cursor.row_index != 0) cursor.row_index = last;
    return;
  }
  for (std::uint32_t i = cursor.row_index; i < last; ++i) {
    const LineSequenceRow& row = rows[i];
    if (row.file.get() != file || file_line < row.file_line) continue;
    const std::uint64_t line = std::uint64_t{row.start_line} + (file_line - row.file_line);
    if (line < rows[i + 1].start_line) {
      cursor.row_index = i;
      cursor.result =
          make_source_position(cursor.sequence, static_cast<std::uint32_t>(line), column);
      return;
    }
  }
  cursor.row_index = last;
}

LinePositionCursor new_line_sequence_cursor(const OgSourceLineSequence& sequence,
                                            const DiFile* file, std::uint32_t file_line,
                                            std::uint32_t column) {
  LinePositionCursor cursor;
  cursor.sequence = &sequence;
  line_sequence_cursor_seek(cursor, file, file_line, column);
  return cursor;
}

}  // namespace linker
