#include <cstring>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"

namespace assembler {
namespace {

struct RevisitCell {
  ExpressionNode* node;
  RevisitCell* next;
};

struct Lists {
  PostfixHeader* unsolved_first = nullptr;
  PostfixHeader* unsolved_last = nullptr;
  PostfixHeader* unsolved_cursor = nullptr;
  RevisitCell* revisit_first = nullptr;
  RevisitCell* revisit_last = nullptr;
  RevisitCell* revisit_cursor = nullptr;
  // The members of the unsolved list not known to be solved, in creation
  // order. A solved expression never reopens, so the rounds and the count
  // need not walk it again; the list itself keeps every member.
  std::vector<PostfixHeader*> live;
  // The labels an open expression uses that are undefined, met in item
  // order (kept to rebuild a header's cells without allocating).
  std::vector<AmBlock*> undefined;
};

Lists lists;

template <class T>
T* allocate() {
  void* memory = get_memory_AI00(sizeof(T));
  std::memset(memory, 0, sizeof(T));
  return static_cast<T*>(memory);
}

PostfixHeader* next_unsolved() {
  PostfixHeader* h = lists.unsolved_cursor;
  if (h == nullptr) {
    lists.unsolved_cursor = lists.unsolved_first;
    return nullptr;
  }
  lists.unsolved_cursor = h->next;
  return h;
}

}  // namespace

PostfixHeader* mark_or_get_unsolved_A08(int mode, ExpressionNode* node) {
  switch (mode) {
    case 0: {
      PostfixHeader* h = node != nullptr ? node->postfix : nullptr;
      if (h == nullptr) return nullptr;
      h->next = nullptr;
      h->previous = lists.unsolved_last;
      if (lists.unsolved_last != nullptr)
        lists.unsolved_last->next = h;
      else
        lists.unsolved_first = lists.unsolved_cursor = h;
      lists.unsolved_last = h;
      lists.live.push_back(h);
      return h;
    }
    case 2:
      return next_unsolved();
    case 3:
      lists.unsolved_first = lists.unsolved_last = lists.unsolved_cursor = nullptr;
      lists.live.clear();
      return nullptr;
    case 4: {
      if (node == nullptr) {
        internal_error_AI00("mark_or_get_unsolved_A08", "expr==0", mode, 0);
        return nullptr;
      }
      // Solved members count nothing; they leave the live members here.
      std::int32_t count = 0;
      std::size_t kept = 0;
      for (PostfixHeader* h : lists.live) {
        const ExpressionNode* e = h->node;
        if (e != nullptr && (e->state == kAbsolute || e->state == kRelative)) continue;
        lists.live[kept++] = h;
        if (e == nullptr || e->state != kOpen) continue;
        for (UndefinedCell* c = h->undefined; c != nullptr; c = c->next) ++count;
      }
      lists.live.resize(kept);
      node->value = count;
      return nullptr;
    }
    case 5:
      lists.unsolved_cursor = lists.unsolved_first;
      return next_unsolved();
    default:
      return nullptr;
  }
}

void mark_or_get_undef_A08(int mode, PostfixHeader* header, AmBlock* label) {
  if (header == nullptr && mode != 2) {
    internal_error_AI00("mark_or_get_undef_A08", "root==NULL", mode, 0);
    return;
  }
  switch (mode) {
    case 0: {
      UndefinedCell* cell = allocate<UndefinedCell>();
      cell->label = label;
      cell->next = header->undefined;
      if (header->undefined != nullptr) header->undefined->previous = cell;
      header->undefined = cell;
      return;
    }
    case 2:
      if (header != nullptr) header->undefined = nullptr;
      return;
    default:
      internal_error_AI00("mark_or_get_undef_A08", "Not a mode", mode, 0);
  }
}

// The cells are rebuilt from the postfix list on every evaluation that
// leaves the expression open; the cells already there are used again, so
// an expression that stays open allocates nothing more.
void mark_undefs(PostfixHeader* header) {
  if (header == nullptr) return;
  std::vector<AmBlock*>& labels = lists.undefined;
  labels.clear();
  for (PostfixItem* item = header->first; item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind != kLabelItem) continue;
    if (item->label != nullptr &&
        (item->label->kind == kSegmentNameKindNumber || item->label->kind == kMacroKindNumber))
      continue;
    const LabelRecord* label = item_label(item);
    if (label == nullptr) {
      internal_error_AI00("mark_undefs in A08", "Not a label", item->label ? item->label->kind : 0, 0);
      continue;
    }
    if (label->expression == nullptr || label->expression->state == kOpen) labels.push_back(item->label);
  }
  // The list holds the labels last met first.
  UndefinedCell* cell = header->undefined;
  UndefinedCell* previous = nullptr;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (cell == nullptr) {
      cell = allocate<UndefinedCell>();
      if (previous != nullptr)
        previous->next = cell;
      else
        header->undefined = cell;
    }
    cell->label = *it;
    cell->previous = previous;
    previous = cell;
    cell = cell->next;
  }
  if (previous != nullptr)
    previous->next = nullptr;
  else
    header->undefined = nullptr;
}

ExpressionNode* mark_or_get_expression_A08(int mode, ExpressionNode* node, int restart) {
  switch (mode) {
    case 0:
      lists.revisit_first = lists.revisit_last = lists.revisit_cursor = nullptr;
      return nullptr;
    case 1: {
      if (node == nullptr || node->revisit) return node;
      node->revisit = 1;
      RevisitCell* cell = allocate<RevisitCell>();
      cell->node = node;
      if (lists.revisit_last != nullptr)
        lists.revisit_last->next = cell;
      else
        lists.revisit_first = cell;
      lists.revisit_last = cell;
      lists.revisit_cursor = lists.revisit_first;
      return node;
    }
    case 2: {
      if (restart) lists.revisit_cursor = lists.revisit_first;
      RevisitCell* cell = lists.revisit_cursor;
      if (cell == nullptr) return nullptr;
      lists.revisit_cursor = cell->next;
      return cell->node;
    }
    default:
      return nullptr;
  }
}

const std::vector<PostfixHeader*>& live_unsolved_A08() { return lists.live; }

void reset_expression_lists_A08() {
  lists = Lists{};
  // A fatal stop can leave a round open.
  end_evaluation_round_A08();
}

}  // namespace assembler
