/*
 * Collects the statement records to be listed in the order they are added and hands them out one
 * at a time through a cursor. add_to_listing_A01 compares a new record with the last one taken in
 * and drops repeats of the same line. Removing a record empties its cell but leaves the cell
 * linked, so order and cursor stay valid and a walk has to skip empty cells. The records are not
 * copied and must live as long as the list refers to them.
 */
#include "assembler/listing_list.h"

#include <cstring>

#include "assembler/avm_records.h"
#include "assembler/core_services.h"
#include "assembler/statement_parts.h"

namespace assembler {
namespace {

// Listing flags of the repeat rule.
constexpr std::uint32_t kAlwaysListed = 0x8000;
constexpr std::uint32_t kGeneratedRecord = 0x1000;
// Generated-line flags.
constexpr std::uint16_t kStructuredLine = 0x1;
constexpr std::uint16_t kMacroLine = 0x2;
constexpr std::uint16_t kRepeatLine = 0x4;

struct ListingCell {
  StatementRecord* record;
  ListingCell* next;
};

struct ListingList {
  ListingCell* first = nullptr;
  ListingCell* last = nullptr;
  ListingCell* cursor = nullptr;
  // The last record added (its cell may have been emptied since).
  StatementRecord* last_added = nullptr;
  // True when the record offered just before was a macro line dropped as a repeat; an empty-line
  // record clears it.
  bool last_was_macro_match = false;
};

ListingList list;

bool same_text(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

bool same_position(const StatementRecord* a, const StatementRecord* b) {
  return a->line_number == b->line_number && same_text(statement_file(a), statement_file(b)) &&
         same_text(a->line.text, b->line.text);
}

bool same_macro_call(const StatementRecord* a, const StatementRecord* b) {
  // Two records without a macro call match; one with and one without do not.
  if (a->macro_call() == nullptr || b->macro_call() == nullptr) return a->macro_call() == b->macro_call();
  return a->macro_call()->line == b->macro_call()->line;
}

// Inside a macro expansion a line is a repeat when it is the same line of
// the same call; an empty-line record right after such a match is compared
// by its text alone.
bool macro_repeat(const StatementRecord* last, const StatementRecord* r) {
  if (list.last_was_macro_match && r->kind == kEmptyLine) return same_text(last->line.text, r->line.text);
  return last->tag == r->tag && last->generated_flags == r->generated_flags && same_position(last, r) &&
         same_macro_call(last, r);
}

bool plain_repeat(const StatementRecord* last, const StatementRecord* r) {
  if (last->tag != r->tag || last->generated_flags != r->generated_flags) return false;
  // Outside macros, these lines are listed each time, even when position and text agree.
  if (r->generated_flags & (kStructuredLine | kRepeatLine)) return false;
  return same_position(last, r);
}

void append(StatementRecord* r) {
  auto* cell = static_cast<ListingCell*>(get_memory_AI00(sizeof(ListingCell)));
  cell->record = r;
  cell->next = nullptr;
  if (list.last == nullptr)
    list.first = cell;
  else
    list.last->next = cell;
  list.last = cell;
  list.last_added = r;
}

}  // namespace

void add_to_listing_A01(StatementRecord* r) {
  if (r == nullptr) return;
  StatementRecord* last = list.last_added;
  // A last record flagged as generated lets the one after it in without a comparison.
  const bool forced = (r->listing_flags & kAlwaysListed) != 0 ||
                      (last != nullptr && (last->listing_flags & kGeneratedRecord) != 0);
  if (last == nullptr || forced) {
    list.last_was_macro_match = false;
    append(r);
    return;
  }
  if (r->generated_flags & kMacroLine) {
    // A dropped record does not become last_added, so a third copy is still compared with the
    // first.
    const bool repeat = macro_repeat(last, r);
    list.last_was_macro_match = repeat && r->kind != kEmptyLine;
    if (!repeat) append(r);
    return;
  }
  list.last_was_macro_match = false;
  if (!plain_repeat(last, r)) {
    append(r);
    return;
  }
  // A repeat replaces an empty-line record of its own line.
  if (last->kind == kEmptyLine && r->kind != kEmptyLine) {
    if (list.last != nullptr && list.last->record == last) list.last->record = nullptr;
    append(r);
  }
}

void remove_from_listing_A01(StatementRecord* r) {
  // last_added may still point to the removed record, and the next add reads it, so its memory
  // must stay valid until another record is taken in or the list is cleared.
  for (ListingCell* c = list.first; c != nullptr; c = c->next)
    if (c->record == r) c->record = nullptr;
}

StatementRecord* next_listed_record_A01(bool restart, std::uint32_t mask, bool all) {
  // Without restart the walk goes on behind the cursor. The first walk has to restart, because a
  // null cursor finds nothing.
  ListingCell* c = restart ? list.first : (list.cursor != nullptr ? list.cursor->next : nullptr);
  if (restart) list.cursor = nullptr;
  for (; c != nullptr; c = c->next) {
    StatementRecord* r = c->record;
    if (r == nullptr) continue;
    // One common bit is enough to skip a record; a mask of 0 skips none.
    if (r->listing_flags & mask) continue;
    if (!all && r->generated_flags != 0) continue;
    list.cursor = c;
    return r;
  }
  // With the cursor on the last cell, a later call without restart picks up records appended
  // since.
  list.cursor = list.last;
  return nullptr;
}

// last_added is forgotten as well, so the first record of the next listing is taken in without a
// comparison.
void clear_listing_A01() { list = ListingList{}; }

void reset_listing_list_A01() { clear_listing_A01(); }

}  // namespace assembler
