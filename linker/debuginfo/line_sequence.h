// A module's line sequence: every source line of the translation unit, in
// the order the compiler read them across all included files, numbered
// from 1. A sequence line tells which file it lies in, which line of that
// file it is, how deep the inclusion is and where the next file change is.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/di_file.h"
#include "linker/debuginfo/rc_object.h"
#include "linker/debuginfo/source_position.h"

namespace linker {

class DiSourceLineSequence {
 public:
  // The operations that build a sequence; any visitor of Walk has them too.
  class Builder {
   public:
    virtual ~Builder() = default;
    // The current file includes f at its line a; when f ends the current
    // file resumes at line a, column b when b is not 0, else at line a + 1.
    virtual void Enter(std::uint32_t a, std::uint32_t b, DiFile* f) = 0;
    // The current file ends.
    virtual void Leave() = 0;
    // From line a of the current run on, the text is line c of file f.
    virtual void Switch(std::uint32_t a, DiFile* f, std::uint32_t c) = 0;
  };

  virtual ~DiSourceLineSequence() = default;
  virtual std::uint32_t LineInFile(std::uint32_t line) const = 0;
  // The resume column when the line starts its row, else 0.
  virtual std::uint32_t ResumeColumn(std::uint32_t line) const = 0;
  virtual bool IsOutside(std::uint32_t line) const = 0;
  virtual bool IsStandardInput(std::uint32_t line) const = 0;
  virtual std::uint16_t IncludeDepth(std::uint32_t line) const = 0;
  virtual DiFile* FileAt(std::uint32_t line) const = 0;
  // The first line of the next run; 0xFFFFFFFF for a line of the last row.
  virtual std::uint32_t RunEnd(std::uint32_t line) const = 0;
  // Replays the sequence as builder calls that rebuild the same rows.
  virtual void Walk(Builder& visitor) const = 0;
};

struct LineSequenceRow {
  std::uint32_t start_line = 0;
  RcPtr<DiFile> file;  // null: outside every file
  std::uint32_t file_line = 0;
  std::uint32_t resume_column = 0;
  std::uint16_t depth = 0;  // 1 the main file, 0 after it ended

  friend bool operator==(const LineSequenceRow&, const LineSequenceRow&) = default;
};

class OgSourceLineSequence : public DiSourceLineSequence {
 public:
  class Builder;

  OgSourceLineSequence() = default;
  OgSourceLineSequence(const OgSourceLineSequence&) = delete;
  OgSourceLineSequence& operator=(const OgSourceLineSequence&) = delete;

  std::uint32_t LineInFile(std::uint32_t line) const override;
  std::uint32_t ResumeColumn(std::uint32_t line) const override;
  bool IsOutside(std::uint32_t line) const override;
  bool IsStandardInput(std::uint32_t line) const override;
  std::uint16_t IncludeDepth(std::uint32_t line) const override;
  DiFile* FileAt(std::uint32_t line) const override;
  std::uint32_t RunEnd(std::uint32_t line) const override;
  void Walk(DiSourceLineSequence::Builder& visitor) const override;

  const std::vector<LineSequenceRow>& Rows() const { return rows_; }

 private:
  // The row that holds the line; null for an empty sequence.
  const LineSequenceRow* RowOf(std::uint32_t line) const;
  std::size_t RowIndexOf(std::uint32_t line) const;

  std::vector<LineSequenceRow> rows_;
};

class OgSourceLineSequence::Builder : public DiSourceLineSequence::Builder {
 public:
  explicit Builder(OgSourceLineSequence& target);

  void Enter(std::uint32_t a, std::uint32_t b, DiFile* f) override;
  // Leaving with only the bottom entry left is a malformed sequence.
  void Leave() override;
  void Switch(std::uint32_t a, DiFile* f, std::uint32_t c) override;

 private:
  struct Inclusion {
    std::uint32_t line_count = 0;
    std::uint32_t consumed = 0;  // lines of the file before the current run
    RcPtr<DiFile> parent;
    std::uint32_t resume_line = 0;
    std::uint32_t resume_column = 0;
  };

  void Append(std::uint32_t line, DiFile* file, std::uint32_t file_line,
              std::uint32_t resume_column, std::size_t depth);

  std::vector<LineSequenceRow>& rows_;
  std::uint32_t line_ = 1;
  RcPtr<DiFile> current_;
  std::vector<Inclusion> stack_;
};

// Where a given line of a given file occurs in a sequence. The cursor only
// moves forward, so looking up a file's lines in order is one pass.
struct LinePositionCursor {
  const DiFile* file = nullptr;
  std::uint32_t file_line = 0;
  std::uint32_t column = 0;
  const OgSourceLineSequence* sequence = nullptr;
  std::uint32_t row_index = 0;
  DiSourcePosition result;  // the least position when not found
};

LinePositionCursor new_line_sequence_cursor(const OgSourceLineSequence& sequence,
                                            const DiFile* file, std::uint32_t file_line,
                                            std::uint32_t column);
// Searches again from the cursor's row for another line.
void line_sequence_cursor_seek(LinePositionCursor& cursor, const DiFile* file,
                               std::uint32_t file_line, std::uint32_t column);

}  // namespace linker
