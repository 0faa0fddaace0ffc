/*
 * Sorts operator records into value classes by their op, and answers questions about the tree
 * around a record. The classes come from a table built at compile time. Other functions climb
 * through `prev` to the parent or the statement, or look through wrappers to find what a store
 * writes and where. Questions about volatile objects and the effects of intrinsics go to the
 * services, with a fixed answer where the code allows for a missing service.
 */
#include "compiler/optimizer/value_class.h"

#include <array>

#include "compiler/optimizer/services.h"

namespace optimizer {
namespace {

// The class word packs two numbers: 0x25 is type 5, an expression, with subclass 0x20.
struct OpClass {
  std::int32_t first, last;  // a range of ops, both ends included
  unsigned class_word;
};

// Zero cannot mark an unlisted op, because it is the class of listed ops that have no value.
constexpr unsigned kIllegal = 0xffff;

// The value class of each op; ops not listed have none and are an error.
constexpr OpClass kOpClasses[] = {
    {-234, -234, 0}, {-232, -232, 0}, {-190, -189, 0}, {-187, -186, 0}, {-143, -135, 0}, {-3, -3, 0},
    {-178, -178, 1},
    {-182, -182, 2}, {-179, -179, 2},
    {-199, -199, 3}, {-194, -194, 3}, {-180, -180, 0x53},
    {-212, -211, 4}, {-201, -200, 4}, {-198, -195, 4}, {-169, -167, 4}, {-163, -162, 4}, {-159, -155, 4},
    {-228, -213, 0x54},
    {-166, -164, 0x15}, {-151, -151, 0x15}, {-149, -149, 0x15},
    {-238, -238, 0x25}, {-205, -204, 0x25}, {-161, -160, 0x25}, {-153, -152, 0x25}, {-150, -150, 0x25},
    {-148, -147, 0x25},
    {-237, -237, 0x35}, {-233, -233, 0x35}, {-231, -229, 0x35}, {-176, -171, 0x35}, {-154, -154, 0x35},
    {-134, -134, 0x35}, {-131, -131, 0x35},
    {-193, -193, 0x45}, {-170, -170, 0x45},
    {-181, -181, 0x55},
};

// The table index is op + 239, so op -238 is at 1 and op -3 at 236; the 240 slots reach from -239
// to 0.
constexpr int kLowestOp = -239;
constexpr auto kClassTable = [] {
  std::array<unsigned, 240> t{};
  for (auto& e : t) e = kIllegal;
  for (const OpClass& c : kOpClasses)
    for (std::int32_t op = c.first; op <= c.last; ++op) t[op - kLowestOp] = c.class_word;
  return t;
}();

}  // namespace

unsigned get_cvm_type_X05(const CvmRecord* cvm) {
  const std::int32_t op = cvm->op;
  unsigned c = kIllegal;
  if (op == kLabel) c = 0;
  else if (op >= kLowestOp && op <= -100) c = kClassTable[op - kLowestOp];
  if (c == kIllegal) internal_error("get_cvm_type_X05", "Illegal CVM", op, 0);
  return c;
}

bool is_statement_top(const CvmRecord* cvm) {
  return cvm->op == kDiscard || cvm->op == kReturnStore || (cvm->op >= -143 && cvm->op <= -136);
}

CvmRecord* operand_parent(const CvmRecord* cvm) {
  const CvmRecord* r = cvm;
  CvmRecord* p = r->prev;
  // Inside a chain `prev` is the neighbour, and only the first member's `prev` is the parent. From
  // the third argument of a call the loop steps to the second and the first, then stops at the
  // call, whose `next` is not that argument.
  while (p != nullptr && p->next == r && p->left != r && p->right != r) {
    r = p;
    p = r->prev;
  }
  return p;
}

CvmRecord* get_top_cvm_X05(CvmRecord* cvm) {
  CvmRecord* r = cvm;
  for (;;) {
    if (is_statement_top(r)) {
      // A conditional jump or a discard with `info` set is not the outermost statement: `info`
      // holds the address of a record, and the climb goes on from there.
      if ((is_conditional_jump(r->op) || r->op == kDiscard) && r->info != 0) {
        r = reinterpret_cast<CvmRecord*>(r->info);
        continue;
      }
      return r;
    }
    if (r->prev == nullptr) internal_error("get_top_cvm_X05", "top not found and cvm->prev = 0");
    r = operand_parent(r);
    // The record had a `prev`, but the head of its chain has no parent.
    if (r == nullptr) internal_error("get_top_cvm_X05", "top not found and cvm->prev = 0");
  }
}

// Tells whether `next` links under that side are further operands. A call has chains on both
// sides, an intrinsic only on the left and a ?: only on the right.
bool cvm_uses_next_X05(const CvmRecord* cvm, int side) {
  const std::int32_t op = cvm->op;
  if (side == 0) return op == -231 || op == kCall || op == kIntrinsic;
  if (side == 1) return op == kSequence || op == kControlExpression || is_qmark(op) || op == kCall;
  internal_error("cvm_uses_next_X05", "Illegal op", op, side);
}

CvmRecord* store_to_what_X05(const CvmRecord* cvm) {
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  if (t != kStoreValue && t != kAssignValue) internal_error("store_to_what_X05", "CVM is not store or asg", cvm->op);
  CvmRecord* target = left_of(cvm);
  // The later CVM of a held pair has no operand: it is the address itself,
  // the one its first CVM computed.
  if (target != nullptr && (target->op == kSequence || target->op == kKeptValue) && target->left != nullptr)
    target = left_of(target);
  return target;
}

CvmRecord* store_value_X05(const CvmRecord* cvm) {
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  if (t != kStoreValue && t != kAssignValue) internal_error("store_value_X05", "CVM is not store or asg", cvm->op);
  CvmRecord* v = right_of(cvm);
  // A sequence carries its value in its left operand. Unlike the target above, a kept value is
  // returned as it is.
  if (v != nullptr && v->op == kSequence) v = left_of(v);
  return v;
}

bool accesses_memory(const CvmRecord* cvm, bool through_pointer_arithmetic) {
  const std::int32_t op = cvm->op;
  if (op == kHeldValue || op == kLoad || op == kBitLoad || op == kCall) return true;
  // The record may only pass an address on, so the answer is its parent's. A kept value is
  // followed whatever the flag says, pointer arithmetic only when asked.
  if (op == kKeptValue || (through_pointer_arithmetic && (op == kPointerAdd || op == kPointerSubtract))) {
    const CvmRecord* p = operand_parent(cvm);
    return p != nullptr && accesses_memory(p, through_pointer_arithmetic);
  }
  // Ops outside the table's range must not reach get_cvm_type_X05, which treats them as an error.
  if (op <= -100 && op >= kLowestOp) {
    const unsigned t = cvm_type(get_cvm_type_X05(cvm));
    return t == kStoreValue || t == kAssignValue;
  }
  return false;
}

bool intrinsic_side_effect_X05(const CvmRecord* call, int which) {
  if (call->op != kIntrinsic) internal_error("intrinsic_side_effect_X05", "Illegal cvm", call->op);
  if (which != 1 && which != 2) internal_error("intrinsic_side_effect_X05", "Illegal side effect", which);
  // Without the service effect 2 is assumed: the answer is true for `which` 2 and false for 1.
  const int effects = services().intrinsic_effects != nullptr ? services().intrinsic_effects(call) : 2;
  return (effects & which) != 0;
}

bool is_aggregate_address(const CvmRecord* address) {
  const AddressRecord* a = address_of(address);
  return a != nullptr && (a->kind & 0x8000) != 0;
}

bool is_volatile_address_load(const CvmRecord* address) {
  if (address->op != kFrameAddress && address->op != kStaticAddress) return false;
  const AddressRecord* a = address_of(address);
  return a != nullptr && services().is_volatile_object(a->am);
}

bool is_volatile_pointer_value(const CvmRecord* address) {
  const CvmRecord* a = address;
  while (a != nullptr && (a->op == kPointerAdd || a->op == kPointerSubtract)) a = left_of(a);
  if (a == nullptr || a->op != kLoad || services().points_to_volatile == nullptr) return false;
  // The first loop went from the address to the load of the pointer; this one goes from that
  // load's own address to the variable. For load(tab + 8) + 4 they stop at the load and then at
  // tab. Both follow left operands only.
  a = left_of(a);
  while (a != nullptr && (a->op == kPointerAdd || a->op == kPointerSubtract)) a = left_of(a);
  if (a == nullptr || (a->op != kFrameAddress && a->op != kStaticAddress)) return false;
  const AddressRecord* r = address_of(a);
  return r != nullptr && services().points_to_volatile(r->am);
}

bool pointer_test(const CvmRecord* cvm) {
  if (!is_data_pointer_parst(cvm->parst)) return cvm->op == kIntrinsic && intrinsic_side_effect_X05(cvm, 2);
  // The frame address of something other than an aggregate counts only when its parent is a data
  // pointer too.
  if (cvm->op == kFrameAddress && !is_aggregate_address(cvm)) {
    const CvmRecord* p = operand_parent(cvm);
    if (p == nullptr || !is_data_pointer_parst(p->parst)) return false;
  }
  return true;
}

// On false there is no event and `kind` is left unwritten, so callers must test the result first.
// Kind 1 is a static object or a frame aggregate, 2 a constant address, 0 any other address. A
// store to a plain frame object gives no event.
bool store_alias_kind(const CvmRecord* store, int* kind) {
  const CvmRecord* a = left_of(store);
  if (a == nullptr) return false;
  if (a->op == kFrameAddress) {
    if (!is_aggregate_address(a)) return false;
    *kind = 1;
    return true;
  }
  if (a->op == kStaticAddress) {
    *kind = 1;
    return true;
  }
  if (a->op == kConstant) {
    *kind = 2;
    return true;
  }
  if (a->op == kIntrinsic && !intrinsic_side_effect_X05(a, 2)) return false;
  *kind = 0;
  return true;
}

}  // namespace optimizer
