// Tree edits the passes share: constants converted to another parst,
// conversions put in or taken out where an operand's parst must fit its
// operator, records split or moved, and the statement a new statement must
// run before.
#include <cstring>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/statement_cleanups.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"
#include "runtime/soft_float.h"

namespace optimizer {
namespace {

bool signed_integer(int p) { return p == 1 || p == 3 || p == 5 || p == 14; }
bool unsigned_integer(int p) { return p == 2 || p == 4 || p == 6 || p == 15; }

CvmRecord* new_record() {
  CvmRecord* r = services().new_cvm();
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  return r;
}

// The parent's slot that holds the record: 1 left, 2 right, 3 the second
// element of the right chain, 0 none.
int side_of(const CvmRecord* parent, const CvmRecord* child) {
  if (parent->left == child) return 1;
  if (parent->right == child) return 2;
  if (parent->right != nullptr && optimizer::right_of(parent)->next == child) return 3;
  return 0;
}

// Replaces a conversion by its operand.
int drop_conversion(CvmRecord* conversion) {
  CvmRecord* operand = optimizer::left_of(conversion);
  replace_record(operand, conversion);
  return 0xFFFF;
}

// The owner of the chain a statement-level record stands in, or none when
// it stands in the statement list.
CvmRecord* chain_owner(const CvmRecord* r) {
  const CvmRecord* first = r;
  while (first->prev != nullptr && first->prev->next == first) first = first->prev;
  CvmRecord* p = first->prev;
  if (p != nullptr && p->right == first && (p->op == kSequence || p->op == kControlExpression)) return p;
  return nullptr;
}

void append_to_chain(CvmRecord* owner, CvmRecord* statement) {
  statement->info = reinterpret_cast<std::uintptr_t>(owner);
  if (owner->right == nullptr) {
    owner->right = statement;
    statement->prev = owner;
    return;
  }
  CvmRecord* last = optimizer::right_of(owner);
  while (last->next != nullptr) last = last->next;
  last->next = statement;
  statement->prev = last;
}

void insert_before(CvmRecord* statement, CvmRecord* at) {
  CvmRecord* p = at->prev;
  statement->prev = p;
  statement->next = at;
  if (p != nullptr) {
    if (p->next == at) p->next = statement;
    else if (p->right == at) p->right = statement;
    else if (p->left == at) p->left = statement;
  }
  at->prev = statement;
}

}  // namespace

bool is_accessed_address(const CvmRecord* record) {
  const CvmRecord* r = record;
  if (r->prev != nullptr && (r->prev->op == kPointerAdd || r->prev->op == kPointerSubtract) && r->prev->left == r)
    r = r->prev;
  const CvmRecord* p = r->prev;
  if (p == nullptr || p->left != r || !is_operator(p)) return false;
  switch (p->op) {
    case kLoad: case kBitLoad: case kBitStore: case kCall: case kHeldValue: return true;
    default: break;
  }
  if (p->op < -239 || p->op > -131) return false;
  const unsigned t = cvm_type(get_cvm_type_X05(p));
  return t == kStoreValue || t == kAssignValue;
}

bool is_volatile_address(const Am* am) {
  return services().is_volatile_object != nullptr && services().is_volatile_object(am);
}

bool is_constant_address(const CvmRecord* load) {
  const CvmRecord* a = optimizer::left_of(load);
  while (a != nullptr && (a->op == kPointerAdd || a->op == kPointerSubtract)) a = optimizer::left_of(a);
  return a != nullptr && (a->op == kConstant || (a->op == kStaticAddress && is_volatile_address_load(a)));
}

CvmRecord* split_off(CvmRecord* record) {
  CvmRecord* copy = new_record();
  *copy = *record;
  copy->prev = copy->next = nullptr;
  copy->info = 0;
  if (copy->left != nullptr && optimizer::left_of(copy)->prev == record) optimizer::left_of(copy)->prev = copy;
  if (copy->right != nullptr && optimizer::right_of(copy)->prev == record) optimizer::right_of(copy)->prev = copy;
  record->left = record->right = nullptr;
  return copy;
}

void move_contents(CvmRecord* from, CvmRecord* to) {
  CvmRecord* old_left = optimizer::left_of(to);
  CvmRecord* old_right = optimizer::right_of(to);
  to->left = to->right = nullptr;
  if (old_left != nullptr && old_left != from) {
    old_left->prev = nullptr;
    free_tree(old_left);
  }
  if (old_right != nullptr && old_right != from) {
    old_right->prev = nullptr;
    free_tree(old_right);
  }
  // `from` may have been an operand of `to`: it leaves its place first.
  CvmRecord* parent = from->prev;
  CvmRecord* follower = from->next;
  if (parent != nullptr && parent != to) {
    if (parent->left == from) parent->left = follower;
    else if (parent->right == from) parent->right = follower;
    else if (parent->next == from) parent->next = follower;
    if (follower != nullptr) follower->prev = parent;
  }
  to->op = from->op;
  to->parst = from->parst;
  to->aux = from->aux;
  to->flags = from->flags;
  to->value = from->value;
  to->left = from->left;
  to->right = from->right;
  if (to->left != nullptr) optimizer::left_of(to)->prev = to;
  if (to->right != nullptr) {
    optimizer::right_of(to)->prev = to;
    if (to->op == kSequence || to->op == kControlExpression)
      for (CvmRecord* c = optimizer::right_of(to); c != nullptr; c = c->next) c->info = reinterpret_cast<std::uintptr_t>(to);
  }
  from->left = from->right = nullptr;
  from->next = from->prev = nullptr;
  free_tree(from);
}

int ptr_filter(CvmRecord* constant, int parst) {
  if (is_data_pointer_parst(constant->parst)) constant->parst = 6;
  if (!is_data_pointer_parst(parst) && parst != compiler::kDefaultPointer) return parst;
  switch (compiler::sizeof_type_M30(parst)) {
    case 1: return 2;
    case 2: return 4;
    case 3: case 4: return 6;
    default: internal_error("ptr_filter - X02", "To large size!", parst);
  }
}

void cast_constant_X02(CvmRecord* constant, int parst) {
  const int c = ptr_filter(constant, parst);
  const int from = constant->parst;
  if (is_float_parst(c)) {
    if (!is_float_parst(from)) {
      auto* f = static_cast<float_record*>(services().allocate(sizeof(float_record)));
      generic_long_to_float_G03(static_cast<std::int32_t>(constant->value), signed_integer(from) ? 0 : 1, f);
      if (c == 8) round_to_single_G03(f);  // as a single holds it
      constant->value = reinterpret_cast<std::intptr_t>(f);
    }
    constant->parst = c;
    return;
  }
  if (!signed_integer(c) && !unsigned_integer(c)) {
    set_line_of(constant);
    internal_error("cast_constant_X02", "Wrong parst", c);
  }
  std::uint64_t v;
  if (is_float_parst(from)) {
    const auto* f = value_as<float_record>(constant);
    // A negative value has no unsigned image: it wraps as its signed one.
    v = signed_integer(c) || f->sign != 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(float_to_long_G03(f)))
                                          : float_to_unsigned_long_G03(f);
  } else {
    v = static_cast<std::uint64_t>(static_cast<std::int64_t>(constant->value));
  }
  // Values are held as the host's integers: a signed parst keeps its sign
  // in the upper bits, an unsigned one none.
  const int bits = c <= 2 ? 8 : c <= 4 ? 16 : c <= 6 ? 32 : 0;
  if (bits > 0) {
    v &= (std::uint64_t{1} << bits) - 1;
    if (signed_integer(c) && (v >> (bits - 1)) != 0) v |= ~((std::uint64_t{1} << bits) - 1);
  }
  constant->value = static_cast<std::intptr_t>(static_cast<std::int64_t>(v));
  constant->parst = parst;
}

CvmRecord* make_constant_X02(CvmRecord* record, int parst, std::int32_t value) {
  CvmRecord* k = record != nullptr ? record : new_record();
  if (record != nullptr) {
    for (void** slot : {&k->left, &k->right}) {
      auto* operand = static_cast<CvmRecord*>(*slot);
      *slot = nullptr;
      if (operand != nullptr && operand->prev == k) {
        operand->prev = nullptr;
        free_tree(operand);
      }
    }
  }
  k->op = kConstant;
  k->info = 0;
  k->aux = 0;
  k->parst = 5;
  k->value = value;
  cast_constant_X02(k, parst);
  return k;
}

int adjust_with_cast_X02(CvmRecord* parent, CvmRecord* child) {
  static constexpr const char* kName = "adjust_with_cast_X02";
  const int side = side_of(parent, child);
  if (side == 0) internal_error(kName, "Wrong child", child->op);
  if (side == 3) {
    if (is_qmark(parent->op) || parent->op == kIntrinsic) return 0;
    internal_error(kName, "Broken tree", parent->op);
  }
  int d = parent->parst;
  switch (parent->op) {
    case kQmark: case kQmarkInverted:
      if (side == 1) return 0;
      break;
    case kPointerAdd: case kPointerSubtract:
      if (side == 2) d = compiler::get_ptr_opr_size_M26(parent->parst);
      break;
    case -200: case -201:
      if (side == 1) return 0;
      d = compiler::get_ptr_opr_size_M26(parent->parst);
      break;
    case kJumpTrue: case kJumpFalse: case kIntrinsic:
      return 0;
    case kStructCopy: case kStructArgument:
      internal_error(kName, "Ooops!", parent->op);
    case kDiscard:
      if (child->op == kConvert && side == 1) {
        drop_conversion(child);
        parent->parst = optimizer::left_of(parent)->parst;
        return 0xFFFF;
      }
      parent->parst = optimizer::left_of(parent) != nullptr ? optimizer::left_of(parent)->parst : parent->parst;
      return 0;
    case kConvert:
      parent->aux = child->parst;
      if (same_width_parst(parent->parst, child->parst)) return drop_conversion(parent);
      if (child->op == kConstant) {
        cast_constant_X02(child, parent->parst);
        return drop_conversion(parent);
      }
      return 0;
    case -162: case -163:
      if (side == 1) return 0;
      d = 2;
      break;
    case kShiftRight: case kShiftLeft:
      if (side == 2) d = 2;
      break;
    default:
      break;
  }
  if (child->op == kConstant) {
    cast_constant_X02(child, d);
    return 0;
  }
  if (same_width_parst(child->parst, d)) return 0;
  if (child->op == kConvert) {
    if (same_width_parst(child->aux, d)) return drop_conversion(child);
    child->parst = d;
    return 0;
  }
  CvmRecord* conversion = new_record();
  conversion->op = kConvert;
  conversion->parst = d;
  conversion->aux = child->parst;
  conversion->next = child->next;
  if (child->next != nullptr) child->next->prev = conversion;
  child->next = nullptr;
  conversion->prev = parent;
  if (side == 1) parent->left = conversion;
  else parent->right = conversion;
  conversion->left = child;
  child->prev = conversion;
  return 1;
}

CvmRecord* find_expr_root_X02(CvmRecord* record) {
  static constexpr const char* kName = "find_expr_root_X02";
  for (CvmRecord* r = record;;) {
    if (r->op == kFunctionEnter) internal_error(kName, "Found enter!");
    if (r->op == kSequence || r->op == kDiscard || r->op == kReturnStore || (r->op >= -143 && r->op <= -136))
      return r;
    CvmRecord* p = r->prev;
    if (p == nullptr) internal_error(kName, "Previous is NULL!", r->op);
    if (is_qmark(r->op) && p->op == kControlExpression && p->left == r) return r;
    // A value arm of a ?: is a root of its own.
    if (is_qmark(p->op) && p->right == r) return r;
    if (p->next == r && p->prev != nullptr && is_qmark(p->prev->op) && p->prev->right == p) return r;
    r = p;
  }
}

void insert_before_root(CvmRecord* statement, CvmRecord* root) {
  if (root->op == kSequence) {
    append_to_chain(root, statement);
    return;
  }
  if (is_qmark(root->op) && root->prev != nullptr && root->prev->op == kControlExpression) {
    append_to_chain(root->prev, statement);
    return;
  }
  if (root->op == kDiscard || is_conditional_jump(root->op)) {
    if (CvmRecord* owner = chain_owner(root)) {
      statement->info = reinterpret_cast<std::uintptr_t>(owner);
      insert_before(statement, root);
      return;
    }
  }
  if (root->op == kDiscard || root->op == kReturnStore || (root->op >= -143 && root->op <= -136)) {
    insert_before(statement, root);
    return;
  }
  // A value arm: a sequence takes its place, with the arm as its result.
  CvmRecord* sequence = new_record();
  sequence->op = kSequence;
  sequence->parst = root->parst;
  CvmRecord* p = root->prev;
  sequence->prev = p;
  if (p != nullptr) {
    if (p->left == root) p->left = sequence;
    else if (p->right == root) p->right = sequence;
    else if (p->next == root) p->next = sequence;
  }
  sequence->next = root->next;
  if (root->next != nullptr) root->next->prev = sequence;
  root->next = nullptr;
  sequence->left = root;
  root->prev = sequence;
  append_to_chain(sequence, statement);
}

bool test_const_value_X00(const CvmRecord* constant) {
  if (constant->op != kConstant) internal_error("test_const_value_X00", "Not a constant", constant->op);
  if (is_float_parst(constant->parst)) return !is_zero_float_G03(value_as<float_record>(constant));
  return constant->value != 0;
}

}  // namespace optimizer
