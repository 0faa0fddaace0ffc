/*
 * Builds source positions in a normal form and orders them, so that the two constant positions
 * compare equal whatever sequence they were asked for with.
 */
#include "linker/debuginfo/source_position.h"

#include "linker/debuginfo/line_sequence.h"
#include "linker/driver/internal_error.h"

namespace linker {

DiSourcePosition make_source_position(const DiSourceLineSequence* sequence, std::uint32_t line,
                                      std::uint32_t column) {
  if (sequence != nullptr && column != 0) {
    // If the file resumes at column 9, column 4 becomes 9 and column 12 stays; column 0 means no
    // column and is not raised.
    const std::uint32_t resume = sequence->ResumeColumn(line);
    if (column < resume) column = resume;
  }
  DiSourcePosition position{line, column, sequence};
  const bool no_position = line == 0 && column == 0;
  const bool end_position = line == kEndSequenceLine && column == 0;
  if (no_position || end_position) position.sequence = nullptr;
  return position;
}

bool source_position_less(const DiSourcePosition& a, const DiSourcePosition& b) {
  // The constants are settled first, as they have no sequence and would fail the check below.
  // These two tests also keep each constant from being less than itself.
  if (b == kLeastSourcePosition) return false;
  if (a == kGreatestSourcePosition) return false;
  if (a == kLeastSourcePosition) return true;
  if (b == kGreatestSourcePosition) return true;
  if (a.sequence != b.sequence) {
    internal_error_diag("Comparison of source positions from different source line sequences.");
  }
  if (a.line == b.line) return a.column < b.column;
  return a.line < b.line;
}

}  // namespace linker
