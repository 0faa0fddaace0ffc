/*
 * Builds, copies and queries the step list of one code block. add_statement_step appends a step,
 * indexes its ranges by position and widens the covering range, so the three stay in agreement.
 * Flow is kept apart from the steps, in the edge set that falls_through and successors read by
 * step number. Step numbers are indexes into the list.
 */
#include "linker/debuginfo/statement_info.h"

#include <limits>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr std::int32_t kFallsThroughKind = 11;

DiSourceRange positions_of(const StepSourceRange& range) { return {range.Start(), range.End()}; }

}  // namespace

bool SourceRangeLess::operator()(const DiSourceRange& a, const DiSourceRange& b) const {
  if (source_position_less(a.start, b.start)) return true;
  // Needed before the ends are compared: without it a range with a later start but an earlier end
  // would count as less in both directions.
  if (source_position_less(b.start, a.start)) return false;
  return source_position_less(a.end, b.end);
}

OgStatementInfo statement_info_init(std::uint32_t code_size, std::uint32_t address_unit,
                                    const scoped_name* function, std::uint8_t flag1,
                                    std::uint8_t flag2, std::uint32_t block_value) {
  OgStatementInfo info;
  info.code_size = code_size;
  info.address_unit = address_unit;
  info.function = function;
  info.flag1 = flag1;
  info.flag2 = flag2;
  info.block_value = block_value;
  return info;
}

void widen_covering_range(OgStatementInfo& info, const DiSourceRange& range) {
  // A range without a start would otherwise pull the covering start down to the least position for
  // good. The end needs no such test, since the least position is never greater than another.
  if (!(range.start == kLeastSourcePosition) &&
      source_position_less(range.start, info.covering_start)) {
    info.covering_start = range.start;
  }
  if (source_position_less(info.covering_end, range.end)) info.covering_end = range.end;
}

std::uint32_t add_statement_step(OgStatementInfo& info, const OgStatementInfo::Step& step,
                                 std::uint32_t code_offset) {
  if (info.steps.size() >= std::numeric_limits<std::uint32_t>::max()) {
    internal_error("add_statement_step", "Too many statement steps", 0, 0);
  }
  const auto number = static_cast<std::uint32_t>(info.steps.size());
  info.steps.push_back(step);
  info.steps.back().code_offset = code_offset;
  auto enter = [&](const StepSourceRange& range) {
    const DiSourceRange positions = positions_of(range);
    info.position_index.emplace(positions, number);
    widen_covering_range(info, positions);
  };
  if (!step.range.IsEmpty()) enter(step.range);
  for (const StepSourceRange& extra : step.extra_ranges) enter(extra);
  return number;
}

StatementInfoHolder clone_statement_info(const StatementInfoHolder& holder) {
  if (holder == nullptr) return nullptr;
  // The index refers to steps by number, so it holds for the copy too; the symbol pointers still
  // name the same objects.
  return std::make_unique<OgStatementInfo>(*holder);
}

void delete_statement_info(StatementInfoHolder& holder) { holder.reset(); }

OgStatementInfo::Step statement_info_step(const OgStatementInfo& info, std::uint32_t n) {
  if (n >= info.steps.size()) {
    internal_error("statement_info_step", "Step number out of range", static_cast<std::int32_t>(n),
                   static_cast<std::int32_t>(info.steps.size()));
  }
  return info.steps[n];
}

std::uint32_t step_position_count(const OgStatementInfo::Step& step) {
  return (step.range.IsEmpty() ? 0u : 1u) + static_cast<std::uint32_t>(step.extra_ranges.size());
}

bool falls_through(const OgStatementInfo& info, std::uint32_t n) {
  // A kind-11 step falls through without an edge, but only if a next step exists; the 64-bit sum
  // keeps the largest n from wrapping to 0.
  if (n < info.steps.size() && info.steps[n].kind == kFallsThroughKind &&
      std::uint64_t{n} + 1 < info.steps.size()) {
    return true;
  }
  return info.successor_edges.contains({n, n + 1});
}

std::vector<std::uint32_t> successors(const OgStatementInfo& info, std::uint32_t n) {
  std::vector<std::uint32_t> targets;
  // The set is ordered by source, then target, so the edges of n lie together: {1,2}, {2,3},
  // {2,7}, {3,4} give 3 and 7 for n = 2.
  for (auto edge = info.successor_edges.lower_bound({n, 0});
       edge != info.successor_edges.end() && edge->first == n; ++edge) {
    targets.push_back(edge->second);
  }
  return targets;
}

void translate_step_payloads(OgStatementInfo& info, StepPairTranslator& translator) {
  for (OgStatementInfo::Step& step : info.steps) {
    if (step.kind != 12) continue;
    const auto [first, second] = translator.Translate(step.pair.first, step.pair.second);
    step.pair = StepPairValue{first, second, step.pair.value};
  }
}

StepCursor new_step_cursor(const OgStatementInfo& info) {
  StepCursor cursor;
  cursor.info = &info;
  // The count is fixed here, so steps added later are not visited; the cursor keeps a pointer, so
  // the information must outlive it.
  cursor.count = static_cast<std::uint32_t>(info.steps.size());
  step_cursor_load(cursor);
  return cursor;
}

bool step_cursor_load(StepCursor& cursor) {
  // On false the old step copy stays in the cursor.
  if (cursor.current >= cursor.count) return false;
  cursor.step = cursor.info->steps[cursor.current];
  return true;
}

}  // namespace linker
