// Statement information: one block of code (normally a function) as a list
// of steps, each with its code offset, its kind, the source text it stands
// for and the steps that may follow it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "linker/debuginfo/source_position.h"

namespace linker {

struct scoped_name;

// A source range in sequence lines and columns; all zero with no sequence
// is the empty range, which counts as no range.
struct StepSourceRange {
  std::uint32_t start_line = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_column = 0;
  const DiSourceLineSequence* sequence = nullptr;

  bool IsEmpty() const {
    return start_line == 0 && start_column == 0 && end_line == 0 && end_column == 0 &&
           sequence == nullptr;
  }
  DiSourcePosition Start() const { return make_source_position(sequence, start_line, start_column); }
  DiSourcePosition End() const { return make_source_position(sequence, end_line, end_column); }
  friend bool operator==(const StepSourceRange&, const StepSourceRange&) = default;
};

// The payload of a kind-12 step.
struct StepPairValue {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t value = 0;
  friend bool operator==(const StepPairValue&, const StepPairValue&) = default;
};

// Orders source ranges by start, then end, as positions.
struct SourceRangeLess {
  bool operator()(const DiSourceRange& a, const DiSourceRange& b) const;
};

class OgStatementInfo {
 public:
  // Step kinds, the linker's own numbering (records use another).
  enum : std::int32_t { kMinKind = 1, kMaxKind = 12 };

  struct Step {
    std::int32_t kind = 1;
    StepSourceRange range;
    std::vector<StepSourceRange> extra_ranges;
    // Kinds 5, 7, 8: a symbol of the module data (not owned).
    const scoped_name* symbol = nullptr;
    // Kinds 6, 9: the reader's type number.
    std::uint32_t type = 0;
    // Kind 12.
    StepPairValue pair;
    std::uint32_t code_offset = 0;

    friend bool operator==(const Step&, const Step&) = default;
  };

  std::multimap<DiSourceRange, std::uint32_t, SourceRangeLess> position_index;
  std::vector<Step> steps;
  // (from, to); to may be one past the last step.
  std::set<std::pair<std::uint32_t, std::uint32_t>> successor_edges;
  std::set<std::uint32_t> exits;
  std::uint32_t code_size = 0;
  std::uint32_t address_unit = 1;
  const scoped_name* function = nullptr;
  std::uint8_t flag1 = 0;
  std::uint8_t flag2 = 0;
  std::uint8_t has_flow = 0;
  std::uint32_t block_value = 0;
  // Starts empty (greatest, least) and widens as steps are added.
  DiSourcePosition covering_start = kGreatestSourcePosition;
  DiSourcePosition covering_end = kLeastSourcePosition;
};

using StatementInfoHolder = std::unique_ptr<OgStatementInfo>;

OgStatementInfo statement_info_init(std::uint32_t code_size, std::uint32_t address_unit,
                                    const scoped_name* function, std::uint8_t flag1,
                                    std::uint8_t flag2, std::uint32_t block_value);
// Widens the covering range by one range.
void widen_covering_range(OgStatementInfo& info, const DiSourceRange& range);
// Appends a copy of the step at the code offset and indexes its ranges;
// returns the new step's number.
std::uint32_t add_statement_step(OgStatementInfo& info, const OgStatementInfo::Step& step,
                                 std::uint32_t code_offset);
StatementInfoHolder clone_statement_info(const StatementInfoHolder& holder);
void delete_statement_info(StatementInfoHolder& holder);
OgStatementInfo::Step statement_info_step(const OgStatementInfo& info, std::uint32_t n);
std::uint32_t step_position_count(const OgStatementInfo::Step& step);
bool falls_through(const OgStatementInfo& info, std::uint32_t n);
// The targets of the edges from step n, ascending.
std::vector<std::uint32_t> successors(const OgStatementInfo& info, std::uint32_t n);

// Maps the register pairs of kind-12 steps to another numbering.
class StepPairTranslator {
 public:
  virtual ~StepPairTranslator() = default;
  virtual std::pair<std::uint32_t, std::uint32_t> Translate(std::uint32_t first,
                                                            std::uint32_t second) = 0;
};
void translate_step_payloads(OgStatementInfo& info, StepPairTranslator& translator);

// Walks the steps in order, holding a copy of the current one.
struct StepCursor {
  std::uint32_t current = 0;
  std::uint32_t count = 0;
  const OgStatementInfo* info = nullptr;
  OgStatementInfo::Step step;
};
StepCursor new_step_cursor(const OgStatementInfo& info);
// Copies the current step when there is one; false past the last step.
bool step_cursor_load(StepCursor& cursor);

}  // namespace linker
