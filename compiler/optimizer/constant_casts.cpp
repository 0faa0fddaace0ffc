// The clean-up walk before the pass pipeline: a conversion of a constant
// becomes the converted constant, and each chain of pointer-plus and
// pointer-minus records gets one parst for its integer offsets.
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"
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

CvmRecord* walk(CvmRecord* r);

void walk_list(CvmRecord* r) {
  for (; r != nullptr && r->op != kOpFunctionEnd; r = r->next) r = walk(r);
}

// Gives the record that stands in r's place afterwards, so that a list
// goes on after a folded conversion with the record after it.
CvmRecord* walk(CvmRecord* r) {
  if (r->op == kOpPointerAdd || r->op == kOpPointerSubtract) {
    set_offset_parst_X30(r, right_of(r)->parst);
    return r;
  }
  if (r->op == kOpConversion && r->left != nullptr && left_of(r)->op == kOpConstant &&
      is_integer_or_pointer(r->parst) && is_integer_or_pointer(left_of(r)->parst)) {
    CvmRecord* k = left_of(r);
    k->value = converted(k->value, k->parst, r->parst);
    k->parst = r->parst;
    replace_CVM_M26(r, k);
    free_CVM_M26(r);
    return k;
  }
  if (r->op == kOpLineMarker) set_current_line_M26(r);
  if (r->op >= -100 || r->op == kCvmLabel) return r;
  if (r->left != nullptr) walk_list(left_of(r));
  if (r->right != nullptr) walk_list(right_of(r));
  return r;
}

}  // namespace

void fold_constant_casts_X30(CvmRecord* first) { walk_list(first); }

int set_offset_parst_X30(CvmRecord* r, int p) {
  CvmRecord* offset = right_of(r);
  if ((p & 1) != 0 && p >= 1 && p <= 6 && offset->parst >= 1 && offset->parst <= 6 && (offset->parst & 1) == 0) {
    const bool fits = offset->op == kOpConstant && out_of_bounds_M26(offset->parst, static_cast<std::int32_t>(offset->value), p) == 0;
    if (!fits) p = offset->parst;
  }
  CvmRecord* left = left_of(r);
  if (left->op == kOpPointerAdd || left->op == kOpPointerSubtract) p = set_offset_parst_X30(left, p);
  else walk_list(left);
  walk_list(right_of(r));
  r->aux = p;
  return p;
}

}  // namespace optimizer
