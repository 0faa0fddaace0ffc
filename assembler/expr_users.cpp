// The users lists of labels: every open expression that references a label
// is listed with it once, so that the offset passes can evaluate it again
// when the label gets its value. A set of (label, expression) pairs keeps
// "once" from scanning the lists.
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/expr_internal.h"

namespace assembler {
namespace {

struct PairHash {
  std::size_t operator()(const std::pair<const void*, const void*>& p) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p.first);
    const auto b = reinterpret_cast<std::uintptr_t>(p.second);
    return std::hash<std::uintptr_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};

std::unordered_set<std::pair<const void*, const void*>, PairHash> listed;
// The last cell of each users list: the lists keep the order of entry.
std::unordered_map<const LabelRecord*, LabelUser*> tails;

bool add_user(LabelRecord* label, ExpressionNode* user) {
  if (!listed.insert({label, user}).second) return false;
  auto* cell = static_cast<LabelUser*>(get_memory_AI00(sizeof(LabelUser)));
  cell->expression = user;
  cell->next = nullptr;
  LabelUser*& tail = tails[label];
  if (tail == nullptr || label->users == nullptr)
    label->users = cell;
  else
    tail->next = cell;
  tail = cell;
  return true;
}

}  // namespace

void enter_users_A08(ExpressionNode* node) {
  // (label, user) pairs still to enter; a label's own open expression
  // becomes a user of the labels it references in turn.
  std::vector<std::pair<LabelRecord*, ExpressionNode*>> work;
  auto push_references = [&work](ExpressionNode* user) {
    if (user->postfix == nullptr) return;
    for (PostfixItem* item = user->postfix->first; item != nullptr && item->kind != kEndItem; item = item->next)
      if (LabelRecord* label = item_label(item)) work.emplace_back(label, user);
  };
  push_references(node);
  while (!work.empty()) {
    auto [label, user] = work.back();
    work.pop_back();
    if (!add_user(label, user)) continue;
    ExpressionNode* own = label->expression;
    if (own == nullptr || own == user || own == node) continue;
    if (own->state == kOpen || own->state == kComplex) push_references(own);
  }
}

void reset_users_A08() {
  listed.clear();
  tails.clear();
}

}  // namespace assembler
