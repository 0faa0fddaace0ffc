// The offset passes of a module: sizes, offsets and label values.
#include <map>
#include <vector>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/passes.h"
#include "assembler/segments.h"

namespace assembler {
namespace {

enum Message : int {
  kUndefinedSymbol = 50,
  kExternNotAllowed = 52,
  kMustBeAbsolute = 53,
  kExternOrUnsolved = 64,
  kSegmentTooLong = 66,
  kAsegOverlap = 90,
};

constexpr std::int32_t kLargestOffset = 0xFFFFFF;
// Stands for an origin that pass 0 does not know yet; offsets counted from it are provisional.
constexpr std::int32_t kPlaceholderOffset = 257;

// The ranges of ASEG placed so far in this pass: the union of the closed
// ranges, and the one being extended.
struct AsegRanges {
  std::map<std::int32_t, std::int32_t> closed;  // start -> end, disjoint
  bool open = false;
  std::int32_t start = 0;
  std::int32_t end = 0;
};

// Restarted by calc_code_offsets, because every pass places the ASEG ranges anew.
AsegRanges ranges;

// The end is exclusive and ranges that touch are merged: with 0 to 10 present, adding 10 to 20
// leaves the single range 0 to 20.
void add_closed(std::int32_t start, std::int32_t end) {
  if (end <= start) return;
  auto it = ranges.closed.lower_bound(start);
  if (it != ranges.closed.begin()) {
    auto before = std::prev(it);
    // The stored ranges are disjoint and sorted, so only the direct predecessor can reach the new
    // start.
    if (before->second >= start) {
      start = before->first;
      if (before->second > end) end = before->second;
      it = ranges.closed.erase(before);
    }
  }
  // The end may grow with each range swallowed, so the condition has to be tested against the new
  // end every time.
  while (it != ranges.closed.end() && it->first <= end) {
    if (it->second > end) end = it->second;
    it = ranges.closed.erase(it);
  }
  ranges.closed.emplace(start, end);
}

bool overlaps_closed(std::int32_t start, std::int32_t end) {
  if (end <= start) return false;
  // Only the last range that starts before the end can overlap, as earlier ones end sooner.
  // Against 0 to 10, the range 10 to 12 is free and 9 to 12 collides.
  auto it = ranges.closed.lower_bound(end);
  if (it == ranges.closed.begin()) return false;
  --it;
  return it->second > start;
}

bool has_error(const StatementRecord* r) { return r->severity >= kErrorSeverity; }

// A relative value counts as solved; code that needs a plain number tests for kAbsolute itself.
bool solved(const ExpressionNode* e) { return e != nullptr && (e->state == kAbsolute || e->state == kRelative); }

// The state of one pass over all segments. walk_segment resets only the offset; offsets_final and
// unsolved carry on into the next segment, and a known origin makes offsets final again.
struct Pass {
  int number;
  bool offsets_final = true;
  std::int32_t unsolved = 0;
  bool another_pass = false;
  std::int32_t offset = 0;
};

// Offsets wrap like the 32-bit location counter they model: a source can
// reserve more than 2 GB in one segment, and the sum must stay defined.
void advance(Pass& p, std::int32_t size) {
  p.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.offset) + static_cast<std::uint32_t>(size));
}

// Must run before the record's own size is added, since a label marks the start of its statement.
void labels_take(StatementRecord* r, Pass& p) {
  if (r->label_flag != 0) set_label_value(r->labels(), p.offset, p.offsets_final, p.unsolved);
}

void no_code(StatementRecord* r, Pass& p) {
  labels_take(r, p);
  r->offset_final = 1;
  r->end_offset = p.offset;
  r->size = 0;
}

void origin_record(StatementRecord* r, Pass& p) {
  ExpressionNode* e = r->origin();
  if (e != nullptr && !solved(e)) evaluate_expression_A08(e, p.number < 2 ? 1 : 0);
  std::int32_t origin = 0;
  bool known = true;
  // A record already in error, or one without an expression, takes origin 0 and gets no further
  // message.
  if (has_error(r) || e == nullptr) {
    origin = 0;
  } else if (solved(e)) {
    origin = e->value;
  } else {
    known = false;
  }
  if (known) {
    p.offset = origin;
    r->end_offset = origin;
    r->offset_final = 1;
    r->size = 0;
    r->size_state = 1;
    // What follows a known origin no longer depends on the unknown sizes before it.
    p.offsets_final = true;
  } else if (p.number == 0) {
    ++p.unsolved;
    p.offsets_final = false;
    p.offset = kPlaceholderOffset;
    r->end_offset = kPlaceholderOffset;
  } else {
    user_error_pass2_A01(2, r, kExternNotAllowed, kOperandColumn);
    p.offset = 0;
    r->end_offset = 0;
    r->size = 0;
  }
  // Needs the new offset, so it stands after the branches above. Pass 0 is left out because its
  // offsets may be placeholders.
  if (p.number > 0 && r->segment == kAsegSegment) start_aseg_range(p.offset);
  // Unlike in the other records, the label is set after the offset has changed, so it gets the new
  // origin.
  labels_take(r, p);
}

void instruction_record(StatementRecord* r, Pass& p) {
  labels_take(r, p);
  advance(p, r->size);
  r->end_offset = p.offset;
  // Queued for settle_sizes, which fixes the size between passes 0 and 1. Labels from here on are
  // provisional; the record's own label was set before the count went up.
  if (r->size_state != 1) {
    r->offset_final = 0;
    pending_record_list_A09(2, r);
    ++p.unsolved;
    p.offsets_final = false;
  } else {
    r->offset_final = p.offsets_final ? 1 : 0;
  }
  if (p.number > 0) check_aseg_overlap(r);
}

// True while a count, or the expression of a label used as an item, is still open; storage_record
// asks this in pass 2 to decide on the error.
bool storage_list_open(const StatementRecord* r) {
  for (const StorageList* b = r->storage(); b != nullptr; b = b->next) {
    if (b->count != nullptr && b->count->state == kOpen) return true;
    if (b->item != nullptr && b->item->token == kExpressionItem && b->item->expression != nullptr) {
      const LabelRecord* l = am_pointer<LabelRecord>(b->item->expression);
      if (l != nullptr && l->expression != nullptr && l->expression->state == kOpen) return true;
    }
  }
  return false;
}

void storage_record(StatementRecord* r, Pass& p) {
  labels_take(r, p);
  StorageList* block = r->storage();
  if (r->size_state != 1 && block != nullptr && block->count != nullptr) {
    ExpressionNode* count = block->count;
    if (count->state != kAbsolute) evaluate_expression_A08(count, p.number < 2 ? 1 : 0);
    if (count->state == kAbsolute) {
      // A count of 3 with unit 4 gives 12. The product is taken unsigned, so a huge count wraps
      // instead of overflowing a signed value.
      r->size = static_cast<std::int32_t>(static_cast<std::uint32_t>(count->value) * block->unit);
      r->size_state = 1;
    } else if (count->state == kOpen) {
      p.offsets_final = false;
      ++p.unsolved;
    } else {
      // A count that is neither absolute nor open in pass 1 makes resolve run pass 2.
      if (p.number == 1) p.another_pass = true;
      if (count_flagged_labels_A08(count, kLabelExtern) > 0 || (count->state == kRelative && block->data_flag == 0)) {
        // Pass 1 has ended: the statement at hand is this record, not the
        // last one read.
        user_error_pass2_A01(2, r, kMustBeAbsolute, kOperandColumn);
        // Size and count are replaced by a fixed 0, so later passes skip this block and do not
        // report it again.
        r->size = 0;
        r->size_state = 1;
        block->count = new_constant_expression_A08(0);
        block->unit = 0;
      }
    }
  }
  advance(p, r->size);
  r->end_offset = p.offset;
  if (r->size_state == 1) {
    // The flag speaks of the size here, not of the place: it is set even when the offsets before
    // the record are provisional.
    r->offset_final = 1;
  } else if (r->diagnostics() != nullptr) {
    r->size_state = 1;
    r->offset_final = 1;
  } else if (p.number == 2) {
    if (storage_list_open(r)) user_error_pass2_A01(2, r, kUndefinedSymbol, kOperandColumn);
    r->size_state = 1;
    r->offset_final = 1;
  }
  // Once pass 1 has asked for another pass, the check waits for pass 2, where the sizes are
  // settled.
  if (p.number == 2 || (p.number == 1 && !p.another_pass)) check_aseg_overlap(r);
}

void alignment_record(StatementRecord* r, Pass& p) {
  labels_take(r, p);
  if (!(r->offset_final != 0 && r->size_state == 1)) {
    ExpressionNode* a = r->alignment();
    if (a != nullptr && !solved(a)) evaluate_expression_A08(a, p.number < 2 ? 1 : 0);
    // Padding depends on the address as well as on the exponent, so it is fixed only when both are
    // known.
    if (p.offsets_final && solved(a)) {
      r->size = alignment_padding(a->value, p.offset);
      r->size_state = 1;
      r->offset_final = 1;
    } else if (a != nullptr && a->state == kComplex && p.number > 0) {
      if (!has_error(r)) user_error_pass2_A01(2, r, kExternNotAllowed, kOperandColumn);
      r->size = 0;
      r->size_state = 1;
      r->offset_final = 1;
    } else {
      // An estimate for this pass; size_state stays open, and the next pass computes the padding
      // again.
      r->size = solved(a) ? alignment_padding(a->value, p.offset) : 0;
    }
  }
  advance(p, r->size);
  r->end_offset = p.offset;
}

void walk_segment(SegmentRecord* s, Pass& p) {
  p.offset = 0;
  // Only an absolute segment with a solved origin starts there; the others start at 0.
  if (s->kind == kAbsoluteSegment && s->origin != nullptr && s->origin->state == kAbsolute) p.offset = s->origin->value;
  for (ChainRecord* c = s->first; c != nullptr && c->tag != kChainEnd; c = c->next) {
    StatementRecord* r = as_statement(c);
    if (r == nullptr) continue;
    switch (r->kind) {
      case kUnclassified: case kBadInstruction: case kGeneratedDeclaration: case kDirective: case kEmptyLine:
      case kModuleStart: case kNoCode: case kLabelAlone:
        no_code(r, p);
        break;
      case kAsegOrigin: case kOrg: origin_record(r, p); break;
      case kInstruction: instruction_record(r, p); break;
      case kStorage: storage_record(r, p); break;
      case kAlignment: alignment_record(r, p); break;
      case kSegmentPart:
        r->end_offset = 0;
        p.offset = 0;
        r->offset_final = 1;
        labels_take(r, p);
        break;
      default:
        internal_error_AI00("calc_code_offsets in A03", "Illegal type", r->kind, 0);
        no_code(r, p);
        break;
    }
  }
  // This is where the counter ended, not a sum of sizes: an origin of 100 followed by 4 bytes
  // gives 104.
  s->size = p.offset;
}

// All of the list is evaluated before anything is reported: zeroing one
// member of a circular definition first would let the others settle on
// that 0 and go unreported.
void revisit(int flag, bool report) {
  // The last argument 1 starts the walk over the list and 0 continues it, so the second loop below
  // sees the list from its start again.
  for (ExpressionNode* e = mark_or_get_expression_A08(2, nullptr, 1); e != nullptr;
       e = mark_or_get_expression_A08(2, nullptr, 0))
    evaluate_expression_A08(e, flag);
  if (!report) return;
  for (ExpressionNode* e = mark_or_get_expression_A08(2, nullptr, 1); e != nullptr;
       e = mark_or_get_expression_A08(2, nullptr, 0)) {
    if (e->state != kOpen && e->state != kProvisional) continue;
    LabelRecord* owner = e->owner() != nullptr && e->owner()->kind == kLabelKindNumber ? am_pointer<LabelRecord>(e->owner()) : nullptr;
    // The first label is kept as its definition, not as its record.
    const AmBlock* first = e->first_label();
    if (owner == nullptr && first != nullptr && first->kind == kLabelKindNumber) owner = am_pointer<LabelRecord>(first);
    if (owner != nullptr) user_error_pass2_A01(1, owner, kExternOrUnsolved, kOperandColumn);
    // Whether or not a label was found to report, the expression leaves here as absolute 0, so
    // later steps find a value.
    e->state = kAbsolute;
    e->value = 0;
    e->relocation = 0;
  }
}

// One round over the unsolved expressions in creation order. Each is
// evaluated after the labels it references, so a chain of forward
// references settles in one round, not one link per round.
void evaluation_round(int flag) {
  const std::vector<PostfixHeader*>& live = live_unsolved_A08();
  begin_evaluation_round_A08();
  // The size is read again at each step, and an index stays usable if evaluation adds to the list,
  // where an iterator might not.
  for (std::size_t i = 0; i < live.size(); ++i) {
    ExpressionNode* e = live[i]->node;
    if (e != nullptr && (e->state == kOpen || e->state == kProvisional)) evaluate_expression_A08(e, flag);
  }
  end_evaluation_round_A08();
}

std::int32_t undefined_references() {
  // A scratch node that serves only to carry the count back in its value.
  ExpressionNode counter{};
  mark_or_get_unsolved_A08(4, &counter);
  return counter.value;
}

void report_undefined_symbols() {
  bool reported = false;
  const std::vector<PostfixHeader*>& live = live_unsolved_A08();
  for (std::size_t i = 0; i < live.size(); ++i) {
    PostfixHeader* h = live[i];
    if (h->node == nullptr || h->node->state != kOpen) continue;
    mark_undefs(h);
    for (UndefinedCell* c = h->undefined; c != nullptr; c = c->next) {
      if (c->label == nullptr || c->label->kind != kLabelKindNumber) continue;
      LabelRecord* l = am_pointer<LabelRecord>(c->label);
      // One label can appear in many expressions; the flag set below limits it to one message.
      // Externals are not expected to have a definition here.
      if (l == nullptr || (l->flags & kLabelReportedUndefined) != 0 || (l->flags & kLabelExtern) != 0) continue;
      if ((l->flags & kLabelNotYetDefined) == 0 || l->creation_record == nullptr) continue;
      set_text_argument_A01(am_name(c->label));
      user_error_pass2_A01(1, l, kUndefinedSymbol, kOperandColumn);
      l->flags |= kLabelReportedUndefined;
      if (l->expression == nullptr) l->expression = init_expression_A08(nullptr, 1, c->label);
      // The label gets an absolute value so that the expressions using it can be solved in the
      // closing round instead of staying open.
      l->expression->state = kAbsolute;
      l->expression->value = 1;
      l->expression->relocation = 0;
      reported = true;
    }
  }
  if (reported) evaluation_round(1);
}

void solve_unsolved(int flag, bool report) {
  std::int32_t previous = undefined_references();
  // Goes on only while the number of undefined references falls and is not yet 0, so circular
  // definitions cannot keep it running. Counts of 5, 3, 3 make two rounds here and one more after
  // the loop.
  for (;;) {
    evaluation_round(flag);
    const std::int32_t now = undefined_references();
    if (now < previous && now != 0) {
      previous = now;
      continue;
    }
    break;
  }
  evaluation_round(flag);
  if (report) report_undefined_symbols();
}

void settle_sizes() {
  for (StatementRecord* r = pending_record_list_A09(3, nullptr); r != nullptr; r = pending_record_list_A09(3, nullptr)) {
    if (!has_error(r) && r->form != nullptr && r->size_state != 1) settle_size_B00(r);
    // Set for records in error too, so that pass 1 finds every queued instruction with a fixed
    // size and does not queue it again.
    r->size_state = 1;
  }
}

}  // namespace

// Gives the bytes up to the next multiple of 2 to the exponent: exponent 2 at offset 5 gives 3, at
// offset 8 gives 0. A negative exponent asks for an odd address: offset 6 gives 1, offset 7 gives
// 0.
std::int32_t alignment_padding(std::int32_t exponent, std::int32_t offset) {
  const bool odd = exponent < 0;
  if (odd) exponent = 0;
  // Shifting a 32-bit value by 32 or more is undefined, so 31 is the limit. The unsigned sum below
  // may wrap without harm, because the unit divides 2 to the 32nd.
  if (exponent > 31) exponent = 31;
  const std::uint32_t unit = 1u << exponent;
  const std::uint32_t p = static_cast<std::uint32_t>(offset);
  std::uint32_t gap = unit - ((p + unit) % unit);
  if (gap == unit) gap = 0;
  if (odd && ((p + gap) % 2) == 0) ++gap;
  return static_cast<std::int32_t>(gap);
}

void reset_aseg_ranges() { ranges = AsegRanges{}; }

void start_aseg_range(std::int32_t offset) {
  // The previous range joins the closed ones only now, so records are compared with earlier ranges
  // and not with their own.
  if (ranges.open) add_closed(ranges.start, ranges.end);
  ranges.open = true;
  ranges.start = offset;
  ranges.end = offset;
}

void check_aseg_overlap(StatementRecord* r) {
  if (r->segment != kAsegSegment || !ranges.open) return;
  const std::int32_t end = r->end_offset;
  // Offsets wrap at 32 bits as they advance; a segment that long is
  // reported on its own, so the start wraps the same way here.
  const auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(r->size));
  if (overlaps_closed(start, end) && !has_error(r)) user_error_pass2_A01(2, r, kAsegOverlap, kOperationColumn);
  // Extends the open range to this record, whether or not an overlap was reported.
  ranges.end = end;
}

void set_label_value(LabelListCell* labels, std::int32_t offset, bool final, std::int32_t unsolved) {
  if (labels == nullptr) return;
  LabelRecord* l = label_of(labels->label);
  // Externals and equates do not take their value from the location counter.
  if (l == nullptr || l->expression == nullptr || (l->flags & (kLabelExtern | kLabelEquate)) != 0) return;
  // The unsigned comparison also catches offsets that have wrapped to negative values.
  if (static_cast<std::uint32_t>(offset) > static_cast<std::uint32_t>(kLargestOffset)) {
    set_number_argument_A01(kLargestOffset);
    user_error_pass2_A01(2, l->definition_record != nullptr ? l->definition_record : l->creation_record,
                         kSegmentTooLong, kLabelColumn);
    fatal_exit_A01();
  }
  ExpressionNode* e = l->expression;
  const SegmentRecord* s = segment_A09(l->segment);
  const std::int16_t kind = s != nullptr ? s->kind : 0;
  if (final) {
    // In an absolute segment the offset is the address itself; elsewhere it counts from the
    // segment's start, and the segment is stored with it.
    e->state = kind == kAbsoluteSegment ? kAbsolute : kRelative;
    e->value = offset;
    e->relocation = static_cast<std::uint16_t>(kind);
    e->segment = l->segment;
    l->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
  } else {
    // A provisional offset goes to alias and leaves value alone; block holds the number of
    // unsolved sizes met before the label. The label stays marked as not yet defined.
    e->state = kProvisional;
    e->alias = offset;
    l->block = unsolved;
  }
}

bool calc_code_offsets(int pass) {
  // The pending list starts afresh, so after a pass it names only the instructions which that pass
  // found without a fixed size.
  pending_record_list_A09(1, nullptr);
  reset_aseg_ranges();
  Pass p;
  p.number = pass;
  for (int i = 0; i < segment_count_A09(); ++i) walk_segment(segment_A09(i), p);
  return p.another_pass;
}

void resolve() {
  // Pass 0 gives labels final or provisional offsets; the expressions are evaluated with these,
  // and only then can the instruction sizes be settled for pass 1.
  calc_code_offsets(0);
  revisit(1, false);
  solve_unsolved(1, true);
  settle_sizes();
  const bool another = calc_code_offsets(1);
  // Pass 2 runs twice when needed: first to give the expressions below better label values, then
  // to lay out the module with their results.
  if (another) calc_code_offsets(2);
  revisit(0, true);
  solve_unsolved(0, false);
  if (another) calc_code_offsets(2);
  // An instruction still queued by the last pass has no fixed size, although settle_sizes should
  // have left none.
  if (pending_record_list_A09(3, nullptr) != nullptr)
    internal_error_AI00("resolve in A03", "Bytecount not fixed", 0, 0);
}

}  // namespace assembler
