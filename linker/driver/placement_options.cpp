/*
 * Parses the placement options "-Z", "-P" and "-b". The first two share handle_placement_option,
 * which reads a prefix, a list of segment names and optional ranges and hands them to
 * new_placement_command. The third stores a bank definition for each segment record it gets in the
 * shared banks state, which the lookup functions read. The readers take the cursor by reference
 * and move it on, so they must run in the order of the text. reset_placement_options empties the
 * banks and the placement commands.
 */
#include "linker/driver/placement_options.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_values.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/segment_name_ref.h"
#include "linker/placement/placement_command.h"

namespace linker {
namespace {

constexpr std::int32_t kFarData = 8;
constexpr std::int32_t kFarConst = 10;
constexpr std::int32_t kFarCode = 14;

// by_node holds pointers into definitions, which is a deque because its elements keep their
// addresses while it grows at the end.
struct BankState {
  std::deque<bank_definition> definitions;
  // Looked up by node; never walked, so the order of the keys is irrelevant.
  std::unordered_map<const segment_name_node*, const bank_definition*> by_node;
  std::vector<banked_segment> segments;
  bool used = false;
};

BankState banks;

bool is_far_type(std::int32_t type) {
  return type == kFarCode || type == kFarConst || type == kFarData;
}

bool at_range_start(char c) { return c == '=' || c == '>' || c == '#'; }

struct SegmentList {
  segment_record* first = nullptr;
  segment_record* last = nullptr;
};

void append(SegmentList& list, segment_record* record) {
  record->next_segment = nullptr;
  if (list.last == nullptr) {
    list.first = record;
  } else {
    list.last->next_segment = record;
  }
  list.last = record;
}

// "+" value after a name in "-Z": a reserve that must fit 32 bits unsigned.
bool read_reserve(const char*& cursor, std::uint32_t& reserve) {
  CheckedInt64 value;
  if (!read_primary(cursor, value)) return false;
  if (value.IsNegative() || value.Magnitude() > 0xFFFFFFFFu) {
    report_error(52);
    return false;
  }
  reserve = static_cast<std::uint32_t>(value.Magnitude());
  return true;
}

// The names up to the first "#", "=" or ">" or the end.
bool read_segment_list(const char*& cursor, bool sequential, std::int32_t segment_type,
                       SegmentList& list) {
  SegmentNameRequest request;
  request.segment_type = segment_type;
  request.alignment_allowed = sequential;
  while (true) {
    SegmentNameResult name = segment_name_ref(cursor, request);
    // Only "-Z" takes a reserve; in "-P" a "+" here falls through to the separator check and is
    // error 99. For "A,B+20=" A is linked without a reserve, B gets one, and reading stops with
    // the cursor on "=".
    if (sequential && *cursor == '+') {
      ++cursor;
      std::uint32_t reserve = 0;
      if (!read_reserve(cursor, reserve)) return false;
      // A name without a record still has its reserve read, so the cursor reaches the next
      // separator.
      if (name.record != nullptr) name.record->reserve = static_cast<std::int32_t>(reserve);
    }
    if (name.record != nullptr) append(list, name.record);
    if (*cursor == '\0' || at_range_start(*cursor)) return true;
    if (*cursor != ',') {
      report_error(99);
      return false;
    }
    ++cursor;
  }
}

void handle_placement_option(const char* argument, int position, bool sequential) {
  const char* option = sequential ? "-Z" : "-P";
  diag_text_arg(3, option);
  diag_text_arg(4, argument);
  const char* cursor = argument;
  // hard_placement_flag is a default for "-Z" alone; an "@" in the text sets hard for either
  // option.
  bool hard = sequential && hard_placement_flag != 0;
  bool split = false;
  for (; *cursor == '@' || *cursor == '$'; ++cursor) {
    (*cursor == '@' ? hard : split) = true;
  }
  PlacementPrefix prefix;
  if (!read_placement_prefix(cursor, prefix)) return;
  // Split can come from "$" or from the prefix; only the prefix form is error 141 in "-P".
  if (prefix.split) {
    if (!sequential) report_error(141);
    split = true;
  }
  if (!sequential && is_far_type(prefix.segment_type)) report_error(131);

  SegmentList list;
  if (!read_segment_list(cursor, sequential, prefix.segment_type, list)) return;
  AreaRangeVector ranges;
  std::uint8_t direction = kRangesUpward;
  if (*cursor != '\0') {
    // "#" asks for downward ranges, while "=" and ">" both mean upward. The character is tested
    // here, before the cursor moves past it.
    const int mode = *cursor == '#' ? kRangeDownward : kRangeUpward;
    if (*cursor == '#') direction = kRangesDownward;
    ++cursor;
    if (!read_range_list(nullptr, cursor, ranges, mode, prefix.area)) {
      report_error(99);
      return;
    }
  }
  if (!sequential) {
    for (const AreaRange& range : ranges) {
      if (range.flag == 0) continue;
      report_error(103);
      break;
    }
  }
  // Comes after the range checks, so a faulty range is reported even when no name gave a record.
  if (list.first == nullptr) return;
  new_placement_command(ranges, sequential ? kPlacementSequential : kPlacementPacked, direction,
                        split ? kPlacementOn : kPlacementOff, hard ? kPlacementOn : kPlacementOff,
                        list.first, position, option, argument, prefix.segment_type);
}

// start "," length "," increment ["," count] after the "=" of "-b".
bool read_bank_values(const char*& cursor, bank_definition& bank) {
  if (!read_primary(cursor, bank.start)) return false;
  if (*cursor++ != ',') return false;
  if (!read_primary(cursor, bank.length)) return false;
  if (*cursor++ != ',') return false;
  if (!read_primary(cursor, bank.increment)) return false;
  // Without a fourth value the count keeps the default of bank_definition.
  if (*cursor == ',') {
    ++cursor;
    bank.count = read_option_number(true, cursor);
  }
  return *cursor == '\0';
}

void add_banked(SegmentNameResult name, std::uint8_t kind, const bank_definition& bank) {
  if (name.record == nullptr) return;
  name.record->bank_kind = kind;
  name.record->bank_flag = 1;
  // Each segment gets its own copy. A node named twice keeps both copies, but lookups find the
  // later one.
  const bank_definition* stored = &banks.definitions.emplace_back(bank);
  banks.by_node[name.node] = stored;
  banks.segments.push_back(banked_segment{name.node, name.record, kind});
}

}  // namespace

void handle_sequential_placement_option(const char* argument, int position) {
  handle_placement_option(argument, position, true);
}

void handle_packed_placement_option(const char* argument, int position) {
  handle_placement_option(argument, position, false);
}

void handle_banked_placement_option(const char* argument) {
  diag_text_arg(3, "-b");
  diag_text_arg(4, argument);
  // Set before any check, so banking counts as used even if the option then fails.
  banks.used = true;
  const char* cursor = argument;
  std::uint8_t kind = kBankPlain;
  if (*cursor == '#' || *cursor == '@') kind = *cursor++ == '#' ? kBankTranslated : kBankTranslatedAt;
  if (kind != kBankPlain) note_address_translation_in_use();
  VoArea area;
  if (!read_memory_type_prefix(cursor, area)) return;

  const char* equals = std::strchr(cursor, '=');
  if (equals == nullptr) {
    report_error(99);
    return;
  }
  bank_definition first;
  first.first_of_option = true;
  // The values are read ahead of the names because the stored definitions are built from them;
  // cursor itself stays at the names.
  const char* values = equals + 1;
  if (!read_bank_values(values, first)) {
    report_error(99);
    return;
  }

  SegmentNameRequest request;
  request.segment_type = area.Kind();
  add_banked(segment_name_ref(cursor, request), kind, first);
  // For "A,B:C=" and its values, B gets continues_bank set and C does not. A wrong separator is
  // reported and stepped over, so the loop still moves towards "=".
  while (cursor < equals) {
    const char separator = *cursor++;
    if (separator != ',' && separator != ':') {
      report_error(99);
      continue;
    }
    bank_definition next;
    next.start = first.length;
    next.continues_bank = separator == ',';
    add_banked(segment_name_ref(cursor, request), kind, next);
  }
}

const std::vector<banked_segment>& banked_segments() { return banks.segments; }
bool banking_used() { return banks.used; }

const bank_definition* find_bank_definition(const segment_name_node* node) {
  auto found = banks.by_node.find(node);
  return found == banks.by_node.end() ? nullptr : found->second;
}

// A node without a bank gives a default value; use find_bank_definition where that must be told
// apart from a real start.
CheckedInt64 lookup_segment_value(const segment_name_node* node) {
  const bank_definition* bank = find_bank_definition(node);
  return bank != nullptr ? bank->start : CheckedInt64();
}

void reset_placement_options() {
  banks.segments.clear();
  // The lookup goes before the definitions it points into.
  banks.by_node.clear();
  banks.definitions.clear();
  banks.used = false;
  reset_placement_commands();
}

}  // namespace linker
