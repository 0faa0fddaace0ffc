// A place in a module's source text: a sequence line, a column and the line
// sequence that gives the line its meaning.
#pragma once

#include <cstdint>

namespace linker {

class DiSourceLineSequence;

struct DiSourcePosition {
  std::uint32_t line = 0;    // a sequence line, not a line of a file
  std::uint32_t column = 0;  // 0: no column
  const DiSourceLineSequence* sequence = nullptr;  // not counted

  friend bool operator==(const DiSourcePosition&, const DiSourcePosition&) = default;
};

struct DiSourceRange {
  DiSourcePosition start;
  DiSourcePosition end;

  friend bool operator==(const DiSourceRange&, const DiSourceRange&) = default;
};

inline constexpr std::uint32_t kEndSequenceLine = 0xFFFFFFFF;

// Line 0, column 0, no sequence: before every position.
inline constexpr DiSourcePosition kLeastSourcePosition{0, 0, nullptr};
// Line 0xFFFFFFFF, column 0, no sequence: after every position.
inline constexpr DiSourcePosition kGreatestSourcePosition{kEndSequenceLine, 0, nullptr};
inline constexpr DiSourceRange kEmptySourceRange{kLeastSourcePosition, kLeastSourcePosition};

// The only way positions are made: a column inside the part of the line
// that an inclusion left is raised to the column where the file resumes,
// and the two constant positions never name a sequence.
DiSourcePosition make_source_position(const DiSourceLineSequence* sequence, std::uint32_t line,
                                      std::uint32_t column);
inline DiSourcePosition make_source_position(std::uint32_t line, std::uint32_t column,
                                             const DiSourceLineSequence* sequence) {
  return make_source_position(sequence, line, column);
}

// The strict order of positions. Positions of two different sequences
// cannot be ordered: the internal error "Comparison of source positions
// from different source line sequences.".
bool source_position_less(const DiSourcePosition& a, const DiSourcePosition& b);

}  // namespace linker
