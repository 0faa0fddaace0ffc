// Step 11 of the pipeline: every address load learns how often its object
// is addressed in its straight stretch of statements, for the code
// generator's choice between keeping an address and loading it again.
#include <unordered_map>
#include <vector>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/function_model.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

struct Occurrence {
  CvmRecord* load;
  // The number of the statement that holds the load. Statements are walked in rising order, so
  // equal ordinals stand next to each other in a list.
  int ordinal;
  bool store_address;  // the address operand of a store indirect
};

// Collects loads by object until settle() writes the counts into their address records and empties
// both containers for the next stretch.
struct Stretch {
  std::vector<const Am*> objects;  // in order of first occurrence
  std::unordered_map<const Am*, std::vector<Occurrence>> occurrences;

  void record(CvmRecord* load, int ordinal, bool store_address) {
    const Am* am = address_of(load) != nullptr ? address_of(load)->am : nullptr;
    if (am == nullptr) return;
    auto [at, fresh] = occurrences.try_emplace(am);
    if (fresh) objects.push_back(am);
    // A load record met twice in a row for its object counts once and keeps the flag of its first
    // visit.
    if (!at->second.empty() && at->second.back().load == load) return;
    at->second.push_back({load, ordinal, store_address});
  }

  // Example: one statement stores through B a value that uses A, both loads of the same object.
  // The list is A, B; each gets load_count 2 and mark 1, and B also gets 0x400.
  void settle() {
    for (const Am* am : objects) {
      std::vector<Occurrence>& list = occurrences[am];
      const auto count = static_cast<std::int32_t>(list.size());
      // Latest first; occurrences of one statement form a group, and a
      // store's address closes a sub-group inside it.
      for (std::size_t end = list.size(); end > 0;) {
        std::size_t begin = end;
        while (begin > 0 && list[begin - 1].ordinal == list[end - 1].ordinal) --begin;
        auto mark = [&list](std::size_t from, std::size_t to) {
          for (std::size_t k = from; k < to; ++k) address_of(list[k].load)->mark = static_cast<std::uint16_t>(to - from);
        };
        std::size_t sub_end = end;
        bool closed = false;
        for (std::size_t i = end; i > begin; --i) {
          if (!list[i - 1].store_address) continue;
          // The sub-group runs from the store's address up to the previous cut, so it takes in the
          // loads recorded after that address.
          mark(i - 1, sub_end);
          sub_end = i - 1;
          closed = true;
        }
        // What precedes the earliest store address, or the whole group if there is none; an empty
        // range marks nothing.
        mark(begin, sub_end);
        for (std::size_t k = begin; k < end; ++k) {
          AddressRecord* a = address_of(list[k].load);
          a->load_count = count;
          a->kind |= 0x2000;
        }
        if (closed && sub_end > begin) address_of(list[end - 1].load)->kind |= 0x400;
        end = begin;
      }
    }
    objects.clear();
    occurrences.clear();
  }
};

void walk(Stretch& s, CvmRecord* r, int ordinal, bool store_address);

// Without `chain` only the first record is an operand, and its next link is not followed.
void walk_operand(Stretch& s, CvmRecord* first, bool chain, int ordinal, bool store_address) {
  for (CvmRecord* e = first; e != nullptr; e = chain ? e->next : nullptr) walk(s, e, ordinal, store_address);
}

void walk(Stretch& s, CvmRecord* r, int ordinal, bool store_address) {
  if (r == nullptr || r->op == kLabel || !is_operator(r)) return;
  if (r->op == kStaticAddress || r->op == kFrameAddress) {
    s.record(r, ordinal, store_address);
    return;
  }
  const bool left_chain = r->left != nullptr && cvm_uses_next_X05(r, 0);
  const bool right_chain = r->right != nullptr && cvm_uses_next_X05(r, 1);
  // The value goes before the address, because settle() cuts the groups by list order. Only a load
  // that is itself the address operand gets the flag; loads nested deeper are passed false.
  if (r->op == kStore) {
    walk_operand(s, right_of(r), right_chain, ordinal, false);
    walk_operand(s, left_of(r), left_chain, ordinal, true);
    return;
  }
  walk_operand(s, left_of(r), left_chain, ordinal, false);
  walk_operand(s, right_of(r), right_chain, ordinal, false);
}

bool ends_stretch(std::int32_t op) {
  return is_switch_op(op) || is_jump_op(op) || is_case_entry(op) || op == kReturn || op == kFunctionEnd;
}

}  // namespace

void count_address_loads_X07(CvmRecord* first) {
  Stretch s;
  int ordinal = 0;
  for (CvmRecord* c = first; c != nullptr && c->op != -128; c = c->next) {
    if (c->op == kLabel) {
      s.settle();
      continue;
    }
    if (c->op == kDiscard || c->op == kReturnStore) {
      walk(s, left_of(c), ++ordinal, false);
    } else if (ends_stretch(c->op)) {
      // The operand is walked before settling, so its loads still count in the stretch that this
      // record ends.
      if (c->op != kJump && c->op != kReturn && c->op != kFunctionEnd) walk(s, left_of(c), ++ordinal, false);
      s.settle();
    }
    if (c->op == kFunctionEnd) break;
  }
  // Settles a list that stops without a function end; after one, the stretch is already empty.
  s.settle();
}

}  // namespace optimizer
