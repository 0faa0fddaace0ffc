/*
 * Keeps the table of segments and, for each one, a doubly linked chain of records. A new segment
 * starts with a declaration and a code-start marker and becomes current; records are then added
 * behind the current record, and a switch saves that place in the old segment and takes up the one
 * saved in the new. At the end of a module close_segment_chains_A09 gathers the declarations in
 * segment 0 and ends each chain, after which join_segment_chains_A09 links them into one. A
 * separate queue holds pending statement records.
 */
#include "assembler/segments.h"

#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/registration.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr int kGrowth = 20;
constexpr int kSegmentTypes = 8;
constexpr std::int32_t kMaxAlignment = 31;
constexpr int kNameDuplicated = 45;

struct SegmentTable {
  SegmentRecord** array = nullptr;
  int capacity = 0;
  int count = 0;
  std::int32_t current = 0;
};

SegmentTable table;

struct PendingNode {
  StatementRecord* record;
  PendingNode* next;
  PendingNode* previous;
};

struct PendingList {
  PendingNode* head = nullptr;
  PendingNode* tail = nullptr;
  PendingNode* cursor = nullptr;
};

PendingList pending;

struct SegmentTypeWord {
  const char* name;
  int value;
};

// Values 0 to 7 are types, the range get_alignment_A09 accepts; ZPAGE shares 2 with DATA and NPAGE
// shares 3 with XDATA. Values from 4096 up are not types.
constexpr SegmentTypeWord kSegmentTypeWords[] = {
    {"UNTYPED", 0}, {"CODE", 1},  {"DATA", 2},     {"XDATA", 3},   {"IDATA", 4},     {"BIT", 5},
    {"REGISTER", 6}, {"CONST", 7}, {"ZPAGE", 2},    {"NPAGE", 3},   {"REORDER", 4096}, {"ROOT", 4097},
    {"NOROOT", 4098}, {"SORT", 4099},
};

// Grows while one slot is still free: with capacity 20 and 19 segments, 19 + 1 is not below 20, so
// the capacity becomes 40. Only the pointers are copied, so a SegmentRecord pointer held elsewhere
// stays valid.
void grow_table() {
  if (table.count + 1 < table.capacity) return;
  int capacity = table.capacity + kGrowth;
  auto** array = static_cast<SegmentRecord**>(cleared_memory(sizeof(SegmentRecord*) * static_cast<std::size_t>(capacity)));
  for (int i = 0; i < table.count; ++i) array[i] = table.array[i];
  table.array = array;
  table.capacity = capacity;
}

MarkerRecord* new_marker(int tag, std::int32_t segment) {
  auto* marker = cleared<MarkerRecord>();
  marker->tag = tag;
  marker->segment = segment;
  return marker;
}

AmBlock* segment_definition(IdentNode* chain) {
  for (IdentNode* n = chain; n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kSegmentNameKind) return n->am;
  return nullptr;
}

// The segment name goes into the identifier tree with its number.
void register_segment_name(IdentNode* node, std::int32_t number) {
  if (node == nullptr) return;
  // A segment definition anywhere in the name's chain is used first; it takes the number only if
  // it still has -1.
  IdentNode* head = search_ident_tree_A07(node->name);
  if (head == nullptr) head = node;
  if (AmBlock* am = segment_definition(head)) {
    if (am->value == -1) am->value = number;
    return;
  }
  if (node->am == nullptr) {
    AmBlock* am = am_memory(1, node);
    am->kind = kSegmentNameKind;
    am->value = number;
    am->owner = node;
    node->am = am;
    return;
  }
  if (node->am->kind != kLabelKind) {
    user_error_A01(kNameDuplicated, nullptr);
    return;
  }
  // The label keeps its place in the chain; the segment name is added as a further node of the
  // same name at the end.
  IdentNode* last = node;
  while (last->next != nullptr) last = last->next;
  IdentNode* added = node_memory(1, nullptr);
  set_ident_name_A07(added, node->name, static_cast<int>(std::strlen(node->name)) + 1);
  AmBlock* am = am_memory(1, added);
  am->kind = kSegmentNameKind;
  am->value = number;
  am->owner = added;
  added->am = am;
  last->next = added;
}

// The number is the table's count before the segment is added. The count must go up before
// switch_segment_A09 is called, which refuses a number not below it, and saved_current must
// already be the code-start marker, as the switch makes it the place to append.
std::int32_t add_segment(const char* name, IdentNode* node, int type, int kind, int exponent) {
  grow_table();
  const std::int32_t number = table.count;
  auto* s = cleared<SegmentRecord>();
  table.array[number] = s;
  MarkerRecord* begin = new_marker(kSegmentDeclaration, number);
  MarkerRecord* end = new_marker(kSegmentCodeStart, number);
  begin->next = end;
  end->previous = begin;
  s->first = begin;
  s->last = end;
  register_segment_name(node, number);
  s->saved_current = end;
  s->name = node != nullptr ? node->name : name;
  s->type = static_cast<std::int16_t>(type);
  s->kind = static_cast<std::int16_t>(kind);
  s->alignment = new_constant_expression_A08(exponent);
  s->alignment->limit = kUpperLimit;
  expression_parts(s->alignment).upper = kMaxAlignment;
  s->alignment_count = 0;
  s->origin = nullptr;
  s->origin_open = 1;
  ++table.count;
  switch_segment_A09(number);
  return number;
}

// The chains are long (a record per statement) and their records lie far
// apart, so the ends come from the segment's last record where it is the
// closing end marker, and from a walk only where it is not.
bool closed_at_last(const SegmentRecord* s) {
  const ChainRecord* end = s->last;
  return end != nullptr && end->tag == kChainEnd && end->next == nullptr && end->previous != nullptr &&
         end->previous->next == end && end->previous->tag != kChainEnd;
}

ChainRecord* last_record_before_end(SegmentRecord* s) {
  if (closed_at_last(s) && s->first != s->last) return s->last->previous;
  ChainRecord* r = s->first;
  while (r->next != nullptr && r->next->tag != kChainEnd) r = r->next;
  return r;
}

ChainRecord* end_marker(SegmentRecord* s) {
  if (closed_at_last(s)) return s->last;
  ChainRecord* r = s->first;
  while (r != nullptr && r->tag != kChainEnd) r = r->next;
  return r;
}

// The last record of an open chain: the segment's last record, or behind
// it where records were linked behind the last one (the object bytes of
// the last statement).
ChainRecord* chain_tail(SegmentRecord* s) {
  ChainRecord* last = s->last != nullptr ? s->last : s->first;
  while (last->next != nullptr) last = last->next;
  return last;
}

}  // namespace

int segment_count_A09() { return table.count; }
std::int32_t current_segment_A09() { return table.current; }
SegmentRecord* segment_A09(std::int32_t number) {
  if (number < 0 || number >= table.count) return nullptr;
  return table.array[number];
}
SegmentRecord* current_segment_record_A09() { return segment_A09(table.current); }

// Must run on an empty table: __EXTERNS gets number 0 and ASEG number 1, which the closing and
// joining of the chains take for granted. ASEG is left current.
void create_default_segments_A09() {
  add_segment("__EXTERNS", nullptr, 1, kAbsoluteSegment, get_alignment_A09(1));
  add_segment("ASEG", nullptr, 1, kAbsoluteSegment, get_alignment_A09(1));
}

// Without a current identifier of the same name the segment is still created, but no name is
// entered in the identifier tree.
std::int32_t create_segment_A09(const char* name, int type, int kind, int alignment_exponent) {
  IdentNode* node = current_ident();
  if (node == nullptr || node->name == nullptr || std::strcmp(node->name, name) != 0) node = nullptr;
  return add_segment(name, node, type, kind, alignment_exponent);
}

// end_machine_rec_A23 runs while the old segment is still current. The old segment's place is
// saved before the number changes, so that a return to it appends where it left off.
void switch_segment_A09(std::int32_t number) {
  if (number < 0 || number >= table.count) {
    internal_error_AI00("switch_segment_A09", "No segment", number, table.count);
    return;
  }
  end_machine_rec_A23();
  if (SegmentRecord* old = segment_A09(table.current); old != nullptr && current_record_A08() != nullptr)
    old->saved_current = current_record_A08();
  table.current = number;
  set_current_record_A08(table.array[number]->saved_current);
}

// Compares addresses, not letters: the name must be the very pointer stored in the segment record,
// and a miss ends the run.
std::int32_t find_segment_A09(const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (table.array[i]->name == name) return i;
  internal_error_AI00("find_segment_A09", "Segment-name not found", 0, 0);
  fatal_exit_A01();
}

int get_alignment_A09(int type) {
  if (type < 0 || type >= kSegmentTypes) {
    internal_error_AI00("get_alignment_A09", "Illegal type", type, 0);
    fatal_exit_A01();
  }
  return 0;
}

// Inserts behind the current record, which need not be the last: with the chain A, B and A
// current, adding C gives A, C, B. The segment's last stays B, and C becomes current, so the next
// record follows C.
void append_record_A09(ChainRecord* record) {
  ChainRecord* after = current_record_A08();
  SegmentRecord* s = current_segment_record_A09();
  if (after == nullptr) {
    internal_error_AI00("append_record_A09", "No segment", 0, 0);
    fatal_exit_A01();
  }
  record->previous = after;
  record->next = after->next;
  if (after->next != nullptr) after->next->previous = record;
  after->next = record;
  if (s != nullptr && s->last == after) s->last = record;
  set_current_record_A08(record);
}

// References in the segments are moved before the links are cleared, since the neighbours replace
// the record: the previous one as last and saved_current, the next one as first.
void unlink_record_A09(ChainRecord* record) {
  for (int i = 0; i < table.count; ++i) {
    SegmentRecord* s = table.array[i];
    if (s->last == record) s->last = record->previous;
    if (s->saved_current == record) s->saved_current = record->previous;
    if (s->first == record) s->first = record->next;
  }
  if (record->previous != nullptr) record->previous->next = record->next;
  if (record->next != nullptr) record->next->previous = record->previous;
  record->next = record->previous = nullptr;
}

// Moves the declaration markers of segments 2 and up behind the code-start marker of segment 0, in
// number order, then puts an end marker on each chain. With segments 2 and 3, segment 0 begins
// with its own declaration, its own code start, declaration 2 and declaration 3.
void close_segment_chains_A09() {
  if (SegmentRecord* current = current_segment_record_A09()) current->saved_current = current_record_A08();
  // The declarations of the relocatable segments lead segment 0's chain.
  SegmentRecord* externs = segment_A09(kExternsSegment);
  ChainRecord* behind = externs->first->next;  // its code-start marker
  for (int i = 2; i < table.count; ++i) {
    SegmentRecord* s = table.array[i];
    ChainRecord* declaration = s->first;
    s->first = declaration->next;
    s->first->previous = nullptr;
    declaration->next = behind->next;
    declaration->previous = behind;
    if (behind->next != nullptr) behind->next->previous = declaration;
    behind->next = declaration;
    if (externs->last == behind) externs->last = declaration;
    behind = declaration;
  }
  for (int i = 0; i < table.count; ++i) {
    SegmentRecord* s = table.array[i];
    ChainRecord* last = chain_tail(s);
    MarkerRecord* end = new_marker(kChainEnd, i);
    last->next = end;
    end->previous = last;
    s->last = end;
  }
}

// Links the chains in number order behind module_marker. Segments 0 and 1 lose their first two
// markers, which is why their third record is taken; later segments start at their code-start
// marker, as the declaration has been moved away. A chain with nothing left before its end marker
// is skipped, and only the last segment's end marker closes the result.
void join_segment_chains_A09(ChainRecord* module_marker) {
  SegmentRecord* s0 = table.array[0];
  ChainRecord* second = s0->first->next != nullptr ? s0->first->next->next : nullptr;
  module_marker->next = second;
  if (second != nullptr) second->previous = module_marker;
  ChainRecord* tail = second != nullptr && second->tag != kChainEnd ? last_record_before_end(s0) : module_marker;
  for (int i = 1; i < table.count; ++i) {
    SegmentRecord* s = table.array[i];
    ChainRecord* start = s->first;
    if (i == 1) start = s->first->next != nullptr ? s->first->next->next : nullptr;
    if (start == nullptr || start->tag == kChainEnd) continue;
    tail->next = start;
    start->previous = tail;
    tail = last_record_before_end(s);
  }
  SegmentRecord* last_segment = table.array[table.count - 1];
  ChainRecord* end = end_marker(last_segment);
  if (end == nullptr) end = new_marker(kChainEnd, table.count - 1);
  tail->next = end;
  end->previous = tail;
  end->next = nullptr;
  s0->last = end;
  set_current_record_A08(end);
}

// A queue with one reading cursor: mode 1 empties it, 2 adds at the end, 3 returns the next
// record. After the last one, mode 3 returns null once and goes back to the head, so with A and B
// queued it gives A, B, null, A.
StatementRecord* pending_record_list_A09(int mode, StatementRecord* record) {
  switch (mode) {
    case 1: pending = PendingList{}; return nullptr;
    case 2: {
      auto* node = cleared<PendingNode>();
      node->record = record;
      node->previous = pending.tail;
      if (pending.tail != nullptr)
        pending.tail->next = node;
      else
        pending.head = pending.cursor = node;
      pending.tail = node;
      return record;
    }
    case 3: {
      if (pending.head == nullptr) return nullptr;
      if (pending.cursor == nullptr) {
        pending.cursor = pending.head;
        return nullptr;
      }
      StatementRecord* r = pending.cursor->record;
      pending.cursor = pending.cursor->next;
      return r;
    }
    default: internal_error_AI00("pending_record_list_A09", "Illegal mode", mode, 0); return nullptr;
  }
}

void register_segment_types_A09() {
  for (const SegmentTypeWord& w : kSegmentTypeWords) insert_segment_type_in_tree_A07(w.name, w.value);
}

// The records of the module before belong to its chains: without this the
// first segment of the new table would take the old current record as its
// place to append, and the new module's declarations would land there.
void reset_segments_A09() {
  table = SegmentTable{};
  pending = PendingList{};
  set_current_record_A08(nullptr);
}

}  // namespace assembler
