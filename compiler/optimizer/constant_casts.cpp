// The clean-up walk before the pass pipeline: a conversion of a constant
// becomes the converted constant, and each chain of pointer-plus and
// pointer-minus records gets one parst for its integer offsets.
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/hook_passes.h"
#include "compiler/optimizer/optimizer_init.h"

namespace optimizer {
namespace {

using namespace compiler;

bool is_integer_or_pointer(int p) { return (p >= 1 && p <= 6) || (p >= 16 && p <= 31) || p == kDefaultPointer; }

// The constant's value as the target parst holds it.
std::intptr_t converted(std::intptr_t value, int from, int to) {
  const int bits = 8 * sizeof_type_M30(to);
  auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  if (from == 2 || from == 4 || from == 6) v &= from == 2 ? 0xffu : from == 4 ? 0xffffu : 0xffffffffu;
  if (bits >= 64 || bits <= 0) return static_cast<std::intptr_t>(v);
  v &= (std::uint64_t{1} << bits) - 1;
  if ((to == 1 || to == 3 || to == 5) && (v & (std::uint64_t{1} << (bits - 1))) != 0) v |= ~((std::uint64_t{1} << bits) - 1);
  return static_cast<std::intptr_t>(static_cast<std::int64_t>(v));
}

// The offset parst of a chain of pointer-plus and pointer-minus records,
// from the outermost inwards: a signed parst becomes the unsigned parst of
// an offset that is not a constant the signed one holds.
int chain_offset_parst(const std::vector<CvmRecord*>& chain, int p) {
  for (const CvmRecord* r : chain) {
    const CvmRecord* offset = right_of(r);
    if ((p & 1) != 0 && p >= 1 && p <= 6 && offset->parst >= 1 && offset->parst <= 6 && (offset->parst & 1) == 0) {
      const bool fits =
          offset->op == kOpConstant && out_of_bounds_M26(offset->parst, static_cast<std::int32_t>(offset->value), p) == 0;
      if (!fits) p = offset->parst;
    }
  }
  return p;
}

// The records of a pointer-offset chain, outermost first.
std::vector<CvmRecord*> offset_chain(CvmRecord* r) {
  std::vector<CvmRecord*> chain{r};
  while (left_of(chain.back())->op == kOpPointerAdd || left_of(chain.back())->op == kOpPointerSubtract)
    chain.push_back(left_of(chain.back()));
  return chain;
}

// Gives the operand lists the chain's records leave to the walk.
void set_chain_parst(const std::vector<CvmRecord*>& chain, int p, std::vector<CvmRecord*>& lists) {
  for (CvmRecord* r : chain) {
    r->aux = p;
    lists.push_back(right_of(r));
  }
  lists.push_back(left_of(chain.back()));
}

// One record of the walk: its operand lists go on the walk's own stack,
// so that a long chain of operators does not deepen the call stack. Gives
// the record that stands in its place afterwards.
CvmRecord* visit(CvmRecord* r, std::vector<CvmRecord*>& lists) {
  if (r->op == kOpPointerAdd || r->op == kOpPointerSubtract) {
    const std::vector<CvmRecord*> chain = offset_chain(r);
    set_chain_parst(chain, chain_offset_parst(chain, right_of(r)->parst), lists);
    return r;
  }
  if (r->op == kOpConversion && r->left != nullptr && left_of(r)->op == kOpConstant &&
      is_integer_or_pointer(r->parst) && is_integer_or_pointer(left_of(r)->parst)) {
    CvmRecord* k = left_of(r);
    // The conversion reads its operand as its own source type, which may
    // be the other signedness of the constant's size.
    int from = k->parst;
    if (r->aux >= 1 && r->aux <= 6 && from >= 1 && from <= 6 && r->aux != from && (r->aux + 1) / 2 == (from + 1) / 2) {
      k->value = converted(k->value, from, r->aux);
      from = r->aux;
    }
    k->value = converted(k->value, from, r->parst);
    k->parst = r->parst;
    replace_CVM_M26(r, k);
    free_CVM_M26(r);
    return k;
  }
  if (r->op >= -159 && r->op <= -155 && (regvar_X00().target_options & kTargetWidensCompound) != 0)
    widen_compound_assignment_X30(r);
  if (r->op == -220 || r->op == -221) divide_field_in_value_type_X30(r);
  if (r->op >= -100 || r->op == kCvmLabel) return r;
  if (r->right != nullptr) lists.push_back(right_of(r));
  if (r->left != nullptr) lists.push_back(left_of(r));
  return r;
}

// Walks the operand lists on the stack until none is left; a list goes on
// after a folded conversion with the record after it.
void walk_lists(std::vector<CvmRecord*>& lists) {
  while (!lists.empty()) {
    CvmRecord* r = lists.back();
    lists.pop_back();
    for (; r != nullptr && r->op != kOpFunctionEnd; r = r->next) r = visit(r, lists);
  }
}

}  // namespace

void fold_constant_casts_X30(CvmRecord* first) {
  std::vector<CvmRecord*> lists;
  for (CvmRecord* s = first; s != nullptr && s->op != kOpFunctionEnd; s = s->next) {
    if (s->op == kOpLineMarker) set_current_line_M26(s);
    s = visit(s, lists);
    walk_lists(lists);
  }
}

int set_offset_parst_X30(CvmRecord* r, int p) {
  const std::vector<CvmRecord*> chain = offset_chain(r);
  p = chain_offset_parst(chain, p);
  std::vector<CvmRecord*> lists;
  set_chain_parst(chain, p, lists);
  walk_lists(lists);
  return p;
}

}  // namespace optimizer
