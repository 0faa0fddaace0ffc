#include "linker/placement/bank_distribution.h"

#include <algorithm>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/placement_options.h"
#include "linker/input/object_model.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

constexpr std::uint8_t kFirstEndsRunVersion = 7;

segment_record* banks_head = nullptr;
segment_record* banks_tail = nullptr;
std::uint32_t highest_bank = 0;

// The definition in force while the segments of a "-b" option are
// distributed.
struct BankCursor {
  CheckedInt64 start;  // where the next bank begins
  CheckedInt64 length;
  CheckedInt64 increment;
  std::uint32_t count = 0xFFFFFFFFu;
  std::uint32_t counter = 1;
  bool any_bank = false;
  CheckedInt64 previous_end;  // where the last bank's parts ended
};

// One bank being filled.
struct Bank {
  CheckedInt64 base;
  CheckedInt64 fill;
  CheckedInt64 end;  // one past the bank
  std::vector<segment_record*> parts;

  bool Fits(const segment_record* part) const {
    const CheckedInt64 at = CheckedInt64::AlignUp(fill, CheckedInt64::PowerOfTwo(part->alignment));
    return !(end < at + part->size);
  }
  void Add(segment_record* part) {
    fill = CheckedInt64::AlignUp(fill, CheckedInt64::PowerOfTwo(part->alignment)) + part->size;
    parts.push_back(part);
  }
  // Adds every remaining part that fits, in order; the rest stays.
  void TakeFitting(std::vector<segment_record*>& remaining) {
    std::vector<segment_record*> left;
    for (segment_record* part : remaining) {
      if (Fits(part)) {
        Add(part);
      } else {
        left.push_back(part);
      }
    }
    remaining.swap(left);
  }
};

void append_bank_segment(segment_record* head) {
  head->next_segment = nullptr;
  if (banks_tail == nullptr) {
    banks_head = head;
  } else {
    banks_tail->next_segment = head;
  }
  banks_tail = head;
}

// The bank's parts become a segment of their own with the bank as range.
void close_bank(const Bank& bank, segment_name_node* node, const segment_record* model,
                bool first_bank_of_name) {
  if (bank.parts.empty()) return;
  for (std::size_t i = 0; i < bank.parts.size(); ++i) {
    bank.parts[i]->next_in_name = i + 1 < bank.parts.size() ? bank.parts[i + 1] : nullptr;
  }
  segment_record* head = bank.parts.front();
  head->reserve = model->reserve;
  head->stack = model->stack;
  head->segment_type = model->segment_type;
  head->bank_flag = model->bank_flag;
  head->bank_kind = model->bank_kind;
  head->range = AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(bank.base, bank.end - CheckedInt64::One()),
      VoArea::FromKind(model->segment_type));
  if (first_bank_of_name) {
    node->first_record = head;
    node->last_record = bank.parts.back();
  }
  append_bank_segment(head);
}

void check_bank_segment(const banked_segment& banked, segment_record* head) {
  if (head->overlayable != 0) {
    diag_text_arg(3, banked.node->name);
    report_error(83);
  }
  bool unsafe = false;
  for (segment_record* p = head; p != nullptr; p = p->next_in_name) {
    p->bank_kind = banked.bank_kind;
    p->bank_flag = 1;
    if ((p->flags_a & kPartEndsRun) == 0 && p->module != nullptr &&
        p->module->version >= kFirstEndsRunVersion) {
      unsafe = true;
    }
  }
  if (unsafe) {
    diag_text_arg(3, banked.node->name);
    report_error(145);
  }
}

std::vector<segment_record*> parts_by_decreasing_size(segment_record* head) {
  std::vector<segment_record*> parts;
  for (segment_record* p = head; p != nullptr; p = p->next_in_name) {
    if (p->kind != kSegmentPlacement) parts.push_back(p);
  }
  std::stable_sort(parts.begin(), parts.end(), [](const segment_record* a, const segment_record* b) {
    return b->size < a->size;
  });
  return parts;
}

void distribute_segment(const banked_segment& banked, segment_record* head, BankCursor& cursor) {
  segment_name_node* node = banked.node;
  const bank_definition* definition = find_bank_definition(node);
  if (definition != nullptr && definition->first_of_option) {
    cursor.start = definition->start;
    cursor.length = definition->length;
    cursor.increment = definition->increment;
    cursor.count = definition->count;
    cursor.counter = 1;
    cursor.any_bank = false;
  }
  // Copy the attributes before the chain is cut into banks.
  segment_record model = *head;
  std::vector<segment_record*> remaining = parts_by_decreasing_size(head);
  bool first_bank = true;
  if (definition != nullptr && definition->continues_bank && cursor.any_bank) {
    Bank bank;
    bank.base = cursor.start - cursor.increment;
    bank.fill = cursor.previous_end;
    bank.end = bank.base + cursor.length;
    bank.TakeFitting(remaining);
    if (!bank.parts.empty()) cursor.previous_end = bank.fill;
    close_bank(bank, node, &model, first_bank && !bank.parts.empty());
    first_bank = first_bank && bank.parts.empty();
  }
  while (!remaining.empty()) {
    Bank bank;
    bank.base = cursor.start;
    bank.fill = cursor.start;
    bank.end = cursor.start + cursor.length;
    if (!bank.Fits(remaining.front())) {
      diag_text_arg(5, node->name);
      diag_text_arg(4, module_name_of(remaining.front()));
      report_error(21);
      return;
    }
    ++cursor.counter;
    if (cursor.counter > cursor.count) {
      report_error(107);
      return;
    }
    highest_bank = std::max(highest_bank, cursor.counter);
    bank.Add(remaining.front());
    remaining.erase(remaining.begin());
    bank.TakeFitting(remaining);
    cursor.previous_end = bank.fill;
    cursor.any_bank = true;
    close_bank(bank, node, &model, first_bank);
    first_bank = false;
    cursor.start += cursor.increment;
  }
}

}  // namespace

void distribute_banks() {
  banks_head = nullptr;
  banks_tail = nullptr;
  highest_bank = 0;
  for (const banked_segment& banked : banked_segments()) {
    segment_record* head = banked.node->first_record;
    if (head == nullptr || head->kind == kSegmentPlacement) continue;
    check_bank_segment(banked, head);
  }
  BankCursor cursor;
  for (const banked_segment& banked : banked_segments()) {
    segment_record* head = banked.node->first_record;
    if (head == nullptr || head->kind == kSegmentPlacement) {
      // A segment without parts still starts a new definition.
      const bank_definition* definition = find_bank_definition(banked.node);
      if (definition != nullptr && definition->first_of_option) {
        cursor = BankCursor{};
        cursor.start = definition->start;
        cursor.length = definition->length;
        cursor.increment = definition->increment;
        cursor.count = definition->count;
      }
      continue;
    }
    distribute_segment(banked, head, cursor);
  }
}

segment_record* bank_segment_list() { return banks_head; }

std::uint32_t highest_bank_number() { return highest_bank; }

void reset_bank_distribution() {
  banks_head = nullptr;
  banks_tail = nullptr;
  highest_bank = 0;
}

}  // namespace linker
