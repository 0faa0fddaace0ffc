// The users lists of labels: every open expression that references a label
// is listed with it once, so that the offset passes can evaluate it again
// when the label gets its value. A set of (label, expression) pairs keeps
// "once" from scanning the lists.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/expr_internal.h"

namespace assembler {
namespace {

// The (label, expression) pairs listed so far, in an open-addressing table
// that doubles at half full; a label is never null, so a null pair is an
// empty slot.
class ListedPairs {
 public:
  // False when the pair was listed already.
  bool insert(const void* label, const void* user) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = start(label, user);; i = (i + 1) & mask) {
      Pair& s = slots_[i];
      if (s.first == nullptr) {
        s = Pair{label, user};
        ++used_;
        return true;
      }
      if (s.first == label && s.second == user) return false;
    }
  }

  // A large table is given back, so that many small runs do not clear it.
  void clear() {
    if (slots_.size() > kKeptSize)
      std::vector<Pair>().swap(slots_);
    else
      std::fill(slots_.begin(), slots_.end(), Pair{});
    used_ = 0;
  }

 private:
  using Pair = std::pair<const void*, const void*>;
  static constexpr std::size_t kFirstSize = 1024;
  static constexpr std::size_t kKeptSize = 8192;

  std::size_t start(const void* label, const void* user) const {
    const auto a = reinterpret_cast<std::uintptr_t>(label);
    const auto b = reinterpret_cast<std::uintptr_t>(user);
    std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ b;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }

  void grow() {
    std::vector<Pair> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Pair{});
    used_ = 0;
    for (const Pair& p : old)
      if (p.first != nullptr) insert(p.first, p.second);
  }

  std::vector<Pair> slots_;
  std::size_t used_ = 0;
};

ListedPairs listed;
// The (label, user) pairs still to enter, kept between calls for its room.
std::vector<std::pair<LabelRecord*, ExpressionNode*>> work;

bool add_user(LabelRecord* label, ExpressionNode* user) {
  if (!listed.insert(label, user)) return false;
  auto* cell = static_cast<LabelUser*>(get_memory_AI00(sizeof(LabelUser)));
  cell->expression = user;
  cell->next = nullptr;
  if (label->users_tail == nullptr || label->users == nullptr)
    label->users = cell;
  else
    label->users_tail->next = cell;
  label->users_tail = cell;
  return true;
}

}  // namespace

void enter_users_A08(ExpressionNode* node) {
  // A label's own open expression becomes a user of the labels it
  // references in turn.
  work.clear();
  auto push_references = [](ExpressionNode* user) {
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
  work.clear();
}

}  // namespace assembler
