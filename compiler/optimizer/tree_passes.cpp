// The passes of the pipeline that work on statement trees without the
// function model: the float-parameter fix-up, the address-load counting
// and the statement cost sums.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/optimizer_init.h"

namespace optimizer {
namespace {

using namespace compiler;

bool is_marker(const CvmRecord* r) {
  return r->op >= -99 || r->op == kOpLineMarker || (r->op >= -125 && r->op <= -123) || r->op == -209 || r->op == -210;
}

bool is_frame_address(const CvmRecord* r) { return r != nullptr && r->op == kOpFrameAddress; }

// The cost sum of a statement: every record notes in `word` how many
// records its operand lists hold (labels count nothing). One walk with its
// own stack, so a long chain of operators does not deepen the call stack;
// the records are summed in the reverse of their visiting order, operands
// before their operator.
void sum_sizes(CvmRecord* statement) {
  std::vector<CvmRecord*> order;
  std::vector<CvmRecord*> work{statement};
  while (!work.empty()) {
    CvmRecord* r = work.back();
    work.pop_back();
    if (r->op == kCvmLabel) continue;
    order.push_back(r);
    for (void* list : {r->left, r->right})
      for (auto* o = static_cast<CvmRecord*>(list); o != nullptr; o = o->next) work.push_back(o);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    CvmRecord* r = *it;
    std::intptr_t inner = 0;
    for (void* list : {r->left, r->right})
      for (const auto* o = static_cast<const CvmRecord*>(list); o != nullptr; o = o->next)
        if (o->op != kCvmLabel) inner += o->word + 1;
    r->word = inner;
  }
}

struct Occurrence {
  AddressRecord* address;
  int ordinal;
  bool store_address;
  const CvmRecord* load;
};

struct LoadCounter {
  std::unordered_map<const Am*, std::vector<Occurrence>> objects;
  std::vector<const Am*> order;  // first seen, so the marking is reproducible

  void record(const CvmRecord* load, int ordinal, bool store_address) {
    AddressRecord* a = address_record(load);
    std::vector<Occurrence>& list = objects[a->am];
    if (list.empty()) order.push_back(a->am);
    if (!list.empty() && list.back().load == load) return;
    list.push_back({a, ordinal, store_address, load});
  }

  // The operands in evaluation order: a store's value before its address,
  // other operators left before right, then the rest of the list.
  void walk(const CvmRecord* first, int ordinal) {
    struct Item {
      const CvmRecord* r;
      bool store_address;  // the address operand of a store
    };
    std::vector<Item> work{{first, false}};
    while (!work.empty()) {
      const Item item = work.back();
      work.pop_back();
      const CvmRecord* r = item.r;
      if (r == nullptr) continue;
      if (r->next != nullptr) work.push_back({r->next, false});
      if (r->op == kCvmLabel) continue;
      if (r->op == kOpStaticAddress || r->op == kOpFrameAddress) {
        record(r, ordinal, item.store_address);
      } else if (r->op == kOpStore) {
        work.push_back({left_of(r), true});
        work.push_back({right_of(r), false});
      } else if (r->op < -99) {
        work.push_back({right_of(r), false});
        work.push_back({left_of(r), false});
      }
    }
  }

  void mark() {
    for (const Am* am : order) {
      std::vector<Occurrence>& list = objects[am];
      const auto count = static_cast<std::int32_t>(list.size());
      std::size_t i = list.size();
      while (i > 0) {
        // One group: the occurrences of one ordinal, latest first.
        std::size_t group_end = i;
        std::size_t group_begin = i;
        while (group_begin > 0 && list[group_begin - 1].ordinal == list[i - 1].ordinal) --group_begin;
        bool closed = false;
        std::size_t sub_start = group_end;
        for (std::size_t k = group_end; k > group_begin; --k) {
          Occurrence& o = list[k - 1];
          o.address->load_count = count;
          o.address->kind |= 0x2000;
          if (o.store_address || k - 1 == group_begin) {
            const auto members = static_cast<std::uint16_t>(sub_start - (k - 1));
            for (std::size_t m = k - 1; m < sub_start; ++m) list[m].address->mark = members;
            if (o.store_address) closed = true;
            sub_start = k - 1;
          }
        }
        if (closed && !list[group_end - 1].store_address) list[group_end - 1].address->kind |= 0x400;
        i = group_begin;
      }
    }
    objects.clear();
    order.clear();
  }
};

bool ends_stretch(int op) {
  return op == -139 || op == -138 || op == kOpJump || op == kOpJumpIfZero || op == kOpJumpIfNotZero ||
         (op >= -143 && op <= -140) || op == kOpReturn || op == kOpFunctionEnd;
}

}  // namespace

void fix_float_parameters_X01(CvmRecord* first) {
  // The entry code of a float parameter that arrives as a double: the
  // parameter's double is loaded, converted to float and stored back into
  // the parameter. Only that shape, on one and the same object, is fixed.
  for (CvmRecord* s = first; s != nullptr && s->op != kOpFunctionEnd; s = s->next) {
    if (is_marker(s)) continue;
    if (s->op != kOpDiscard) return;
    const CvmRecord* store = left_of(s);
    if (store == nullptr || store->op != kOpStore || store->parst != 8 || !is_frame_address(left_of(store))) return;
    const CvmRecord* conversion = right_of(store);
    if (conversion == nullptr || conversion->op != kOpConversion || conversion->parst != 8 || conversion->aux != 9)
      return;
    const CvmRecord* load = left_of(conversion);
    if (load == nullptr || load->op != kOpLoadIndirect || load->parst != 9 || !is_frame_address(left_of(load))) return;
    const Am* parameter = address_record(left_of(store))->am;
    if (address_record(left_of(load))->am != parameter) return;
    // The load reads a double copy of the parameter.
    auto* copy = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
    std::memcpy(static_cast<void*>(copy), parameter, sizeof(Am));
    copy->type = simple_type(kDouble);
    address_record(left_of(load))->am = copy;
  }
}

void count_address_loads_X07(CvmRecord* first) {
  LoadCounter counter;
  int ordinal = 0;
  for (CvmRecord* s = first; s != nullptr; s = s->next) {
    if (s->op == kCvmLabel) {
      counter.mark();
      continue;
    }
    if (s->op == kOpDiscard || s->op == -189) {
      counter.walk(left_of(s), ++ordinal);
      continue;
    }
    if (ends_stretch(s->op)) {
      if (s->op != kOpJump && s->op != kOpReturn && s->op != kOpFunctionEnd && s->left != nullptr)
        counter.walk(left_of(s), ++ordinal);
      counter.mark();
      if (s->op == kOpFunctionEnd) return;
    }
  }
  counter.mark();
}

void sum_statement_costs_X01(CvmRecord* first) {
  for (CvmRecord* s = first; s != nullptr && s->op != kOpFunctionEnd; s = s->next)
    if (s->op < -99) sum_sizes(s);
}

}  // namespace optimizer
