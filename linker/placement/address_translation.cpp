#include "linker/placement/address_translation.h"

#include <map>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/placement/list_sort.h"

namespace linker {
namespace {

struct TranslationTable {
  std::vector<TranslationEntry> entries;  // by logical start once finished
  std::vector<TranslationEntry> swapped;  // logical and physical exchanged, by physical start
};

struct TranslationState {
  std::map<VoArea, TranslationTable> tables;
  bool exists = false;
  bool finished = false;
  bool overlap_warned = false;
};

TranslationState state;

// Walks a range list byte by byte in steps: the current range and how far
// into it the walk has come.
struct RangeWalk {
  const AreaRangeVector& ranges;
  std::size_t index = 0;
  CheckedInt64 offset;

  bool Done() const { return index >= ranges.size(); }
  const AreaRange& Current() const { return ranges[index]; }
  CheckedInt64 Left() const {
    const AreaRange& range = Current();
    if (range.empty || range.last < range.first + offset) return CheckedInt64();
    return range.last - range.first - offset + CheckedInt64::One();
  }
  CheckedInt64 Position() const { return Current().first + offset; }
  void Advance(const CheckedInt64& n) { offset += n; }
  void SkipUsedUp() {
    while (!Done() && Left().IsZero()) {
      ++index;
      offset = CheckedInt64();
    }
  }
};

// The pairs of the two lists, or false when their byte counts differ. A
// list whose current range carries the open-range mark ends the walk there.
bool pair_ranges(const AreaRangeVector& logical, const AreaRangeVector& physical,
                 std::vector<std::pair<VoArea, TranslationEntry>>& pairs) {
  RangeWalk left{logical, 0, CheckedInt64()};
  RangeWalk right{physical, 0, CheckedInt64()};
  left.SkipUsedUp();
  right.SkipUsedUp();
  while (!left.Done() && !right.Done()) {
    CheckedInt64 n = left.Left();
    if (right.Left() < n) n = right.Left();
    pairs.push_back({VoArea::Canonical(left.Current().area),
                     TranslationEntry{left.Position(), right.Position(), n}});
    left.Advance(n);
    right.Advance(n);
    left.SkipUsedUp();
    right.SkipUsedUp();
  }
  if (right.Done()) return left.Done() || left.Current().flag != 0;
  return left.Done() && right.Current().flag != 0;
}

std::uint32_t slot_value(const CheckedInt64& value) { return value.ToUnsigned32(); }

void set_number_slot(int slot, const CheckedInt64& value) {
  diag_number_arg(slot, static_cast<std::int32_t>(slot_value(value)));
}

void sort_by_start(std::vector<TranslationEntry>& entries) {
  sort_translation_records(entries.size(), entries.data(),
                           [](const TranslationEntry& a, const TranslationEntry& b) {
                             return checked_int64_less(a.logical, b.logical);
                           });
}

// Error 120 for every entry that starts inside the one before it.
void check_overlaps(const std::vector<TranslationEntry>& entries, const char* side) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const TranslationEntry& previous = entries[i - 1];
    if (!(entries[i].logical < previous.logical + previous.size)) continue;
    diag_text_arg(3, side);
    set_number_slot(6, entries[i].logical);
    report_error(120);
  }
}

void finish_table(TranslationTable& table) {
  sort_by_start(table.entries);
  check_overlaps(table.entries, "Logical");
  table.swapped.clear();
  table.swapped.reserve(table.entries.size());
  for (const TranslationEntry& e : table.entries) {
    table.swapped.push_back(TranslationEntry{e.physical, e.logical, e.size});
  }
  sort_by_start(table.swapped);
  check_overlaps(table.swapped, "Physical");
}

// The entry of a sorted list whose [start, start + size) holds the offset.
const TranslationEntry* find_entry(const std::vector<TranslationEntry>& entries,
                                   const CheckedInt64& offset) {
  std::size_t low = 0;
  std::size_t high = entries.size();
  while (low < high) {  // the first entry starting after the offset
    const std::size_t middle = low + (high - low) / 2;
    if (offset < entries[middle].logical) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (low == 0) return nullptr;
  const TranslationEntry& candidate = entries[low - 1];
  if (!(offset < candidate.logical + candidate.size)) return nullptr;
  return &candidate;
}

const TranslationTable* table_of(VoArea area) {
  const auto found = state.tables.find(VoArea::Canonical(area));
  if (found == state.tables.end() || found->second.entries.empty()) return nullptr;
  return &found->second;
}

void warn_untranslated_overlap(const TranslationTable& table, const CheckedInt64& offset) {
  if (state.overlap_warned) return;
  const TranslationEntry* entry = find_entry(table.swapped, offset);
  if (entry == nullptr) return;
  state.overlap_warned = true;
  set_number_slot(6, offset);
  set_number_slot(7, entry->physical + (offset - entry->logical));
  report_warning(53);
}

}  // namespace

bool declare_address_translation(const AreaRangeVector& logical, const AreaRangeVector& physical) {
  std::vector<std::pair<VoArea, TranslationEntry>> pairs;
  if (!pair_ranges(logical, physical, pairs)) return false;
  for (const auto& [area, entry] : pairs) {
    if (entry.size.IsZero()) continue;
    state.tables[area].entries.push_back(entry);
    state.exists = true;
  }
  return true;
}

bool address_translation_exists() { return state.exists; }

void finish_translation() {
  if (state.finished) return;
  state.finished = true;
  for (auto& [area, table] : state.tables) finish_table(table);
}

AreaAddress translate_address(const AreaAddress& address, bool check) {
  if (address.IsNull()) return address;
  finish_translation();
  const TranslationTable* table = table_of(address.area);
  if (table == nullptr) return address;
  const TranslationEntry* entry = find_entry(table->entries, address.offset);
  if (entry != nullptr) {
    return AreaAddress(entry->physical + (address.offset - entry->logical), address.area);
  }
  if (check) warn_untranslated_overlap(*table, address.offset);
  return address;
}

AreaAddress translation_run_end(const AreaAddress& start, const AreaAddress& end) {
  if (!state.exists) return end;
  finish_translation();
  const TranslationTable* table = table_of(start.area);
  if (table == nullptr) return end;
  const TranslationEntry* entry = find_entry(table->entries, start.offset);
  if (entry == nullptr || !(entry->logical < end.offset)) return end;
  CheckedInt64 logical_end = entry->logical + entry->size;
  CheckedInt64 physical_end = entry->physical + entry->size;
  const TranslationEntry* const last = table->entries.data() + table->entries.size();
  for (const TranslationEntry* next = entry + 1; next != last; ++next) {
    if (next->logical.Magnitude() != logical_end.Magnitude() ||
        next->physical.Magnitude() != physical_end.Magnitude()) {
      break;
    }
    logical_end += next->size;
    physical_end += next->size;
  }
  if (logical_end < end.offset) return AreaAddress(logical_end, start.area);
  return end;
}

void check_single_translation(const AreaAddress& end, const AreaAddress& start) {
  if (translation_run_end(start, end) == end) return;
  set_number_slot(6, start.offset);
  set_number_slot(7, end.offset - CheckedInt64::One());
  report_error(121);
}

const std::vector<TranslationEntry>* translation_entries(VoArea canonical_area) {
  const auto found = state.tables.find(canonical_area);
  return found == state.tables.end() ? nullptr : &found->second.entries;
}

bool checked_int64_less(const CheckedInt64& a, const CheckedInt64& b) { return a < b; }

void reset_address_translation() { state = TranslationState{}; }

}  // namespace linker
