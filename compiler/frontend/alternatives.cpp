// The layout of the code: each alternative keeps its second sequence, and
// one walk over the code segment gives every label its code offset, every
// reference the offset of its value, and the module its code size.
#include <array>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

// Code bytes of the entries of a machine record, by tag: the operand bytes
// after the tag and the code bytes the entry stands for. A kind says where
// the counts depend on the operands.
enum class Entry : std::uint8_t { unknown, fixed, counted_second, counted_third, counted_first, code_first, flag_fourth };

struct TagCount {
  Entry entry = Entry::unknown;
  std::uint8_t operands = 0;
  std::uint8_t code = 0;
};

constexpr std::array<TagCount, 256> make_tag_counts() {
  std::array<TagCount, 256> t{};
  auto set = [&](int tag, std::uint8_t operands, std::uint8_t code, Entry e = Entry::fixed) { t[tag] = TagCount{e, operands, code}; };
  for (int tag = 10; tag <= 21; ++tag) set(tag, 0, 0);
  for (int tag = 99; tag <= 108; ++tag) set(tag, 0, 0);
  for (int tag : {111, 112}) set(tag, 0, 0);
  for (int tag = 130; tag <= 144; ++tag) set(tag, 0, 0);
  for (int tag = 146; tag <= 152; ++tag) set(tag, 0, 0);
  for (int tag : {154, 155, 156, 158, 169, 170, 171}) set(tag, 0, 0);
  for (int tag : {22, 24, 25, 26, 28, 29}) set(tag, 2, 1);
  for (int tag : {23, 27}) set(tag, 3, 1);
  set(30, 3, 1, Entry::counted_second);
  set(31, 4, 1, Entry::counted_third);
  for (int tag : {32, 34, 35, 36, 38, 39, 42, 44, 45, 46, 48, 49}) set(tag, 3, 2);
  for (int tag : {33, 37, 43, 47}) set(tag, 4, 2);
  for (int tag : {50, 52, 53}) set(tag, 5, 4);
  set(51, 6, 4);
  set(54, 1, 1);
  set(55, 2, 2);
  set(56, 4, 4);
  set(57, 1, 0, Entry::code_first);
  set(90, 0, 1);
  set(91, 0, 2);
  set(92, 0, 4);
  for (int tag = 93; tag <= 96; ++tag) set(tag, 6, 0);
  for (int tag : {97, 98, 109, 110, 113, 114, 153}) set(tag, 4, 0);
  for (int tag : {115, 145, 194}) set(tag, 8, 0);
  set(122, 4, 1, Entry::flag_fourth);
  set(123, 1, 2);
  set(124, 1, 0);
  set(157, 1, 0, Entry::counted_first);
  for (int tag : {159, 161, 162}) set(tag, 5, 3);
  set(160, 6, 3);
  set(163, 4, 3);
  set(164, 0, 3);
  return t;
}

constexpr std::array<TagCount, 256> kTagCounts = make_tag_counts();

}  // namespace

int count_rec_M30(const CvmRecord* record, int limit) {
  const std::uint8_t* bytes = machine_bytes(record);
  int end = record->op;
  if (limit >= 0 && limit <= end) end = limit - 1;
  int code = 0;
  for (int at = 0; at < end;) {
    const int tag = bytes[at];
    const TagCount c = kTagCounts[static_cast<std::size_t>(tag)];
    auto operand = [&](int n) { return at + n < record->op ? static_cast<int>(bytes[at + n]) : 0; };
    int length = 1 + c.operands;
    int counted = c.code;
    switch (c.entry) {
      case Entry::unknown: report_internal_error_M00("count_rec - M30", "unknown tag", tag, 0);
      case Entry::fixed: break;
      case Entry::counted_second: length += operand(2); break;
      case Entry::counted_third: length += operand(3); break;
      case Entry::counted_first: length += operand(1); break;
      case Entry::code_first:
        length += operand(1);
        counted = operand(1);
        break;
      case Entry::flag_fourth: counted = operand(4) == 2 || operand(4) == 6 ? 2 : 1; break;
    }
    code += counted;
    at += length;
  }
  return code;
}

namespace {

void unlink(CvmRecord* r) {
  if (r->prev != nullptr) r->prev->next = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  r->prev = r->next = nullptr;
}

bool linked(const CvmRecord* r) { return r->prev != nullptr || r->next != nullptr; }

// The records from first up to (not including) end leave the list.
void remove_range(CvmRecord* first, const CvmRecord* end) {
  for (CvmRecord* r = first; r != nullptr && r != end;) {
    CvmRecord* next = r->next;
    unlink(r);
    r = next;
  }
}

}  // namespace

void resolve_alternatives_M30() {
  ObjectWriterState& s = object_writer();
  CvmRecord* head = run().module.segments[0].head;
  std::vector<CvmRecord*> alternatives;
  for (CvmRecord* r = head; r != nullptr && r->op != kCvmEndOfModule; r = r->next)
    if (r->op == kCvmAlternative) alternatives.push_back(r);
  // An alternative stands after its variants, so the outer ones come last;
  // deciding them first drops the inner ones their first variant holds.
  for (auto it = alternatives.rbegin(); it != alternatives.rend(); ++it) {
    CvmRecord* a = *it;
    if (!linked(a)) continue;
    no_listing_hook_P50(a->left, static_cast<int>(reinterpret_cast<std::intptr_t>(a->right)), 0);
    if (s.keep_alternatives) {
      remove_range(alternative_second(a), a);
    } else {
      remove_range(alternative_first(a), alternative_second(a));
    }
    unlink(a);
  }
  // One layout walk: positions, label values, reference positions.
  std::int32_t position = 0;
  for (CvmRecord* r = head; r != nullptr && r->op != kCvmEndOfModule; r = r->next) {
    if (is_machine_record(r)) {
      if (r->op != 0) position += count_rec_M30(r, -1);
    } else if (r->op == kCvmLabel) {
      if (!label_placed_in_code(r)) label_am(r)->value += position;
    } else if (is_reference_record(r)) {
      r->word += position + count_rec_M30(reference_machine(r), reference_offset(r));
    } else if (r->op == kCvmVariableLocation) {
      r->info += static_cast<std::uintptr_t>(position);
    }
  }
  s.code_size = position;
}

}  // namespace compiler
