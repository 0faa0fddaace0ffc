/*
 * Finds or creates the usage record under which equal values of a block are gathered. Three-way
 * comparisons of operator records give the order of the usage trees, and a hash of the same keys
 * gives a quicker way in. Operands compare by the serials of their own usage records, so an
 * expression's operands have to be recorded before the expression is looked up. A search tries the
 * hash index first and the ordered tree second, and insertion and removal update both together.
 * Values with control flow inside get a unique number and stand apart from the shared ones.
 */
#include "compiler/optimizer/usage_tree.h"

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/temporaries.h"
#include "compiler/optimizer/value_class.h"
#include "compiler/optimizer/xrefs.h"
#include "runtime/soft_float.h"

namespace optimizer {
namespace {

// Compares instead of subtracting, so the extremes cannot overflow: INT32_MIN against 1 gives -1.
int sign_of(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }

// A float constant's key is its IEEE image, so two records of one value
// share and -0.0 differs from 0.0.
int compare_float_images(int parst, const CvmRecord* a, const CvmRecord* b) {
  const auto* fa = value_as<float_record>(a);
  const auto* fb = value_as<float_record>(b);
  if (parst == 8) {
    // The conversion takes a writable pointer, so it works on copies and the constants' own
    // records stay as they are.
    float_record ca = *fa, cb = *fb;
    // The images compare as signed words, which gives a consistent order but not a numeric one:
    // -1.0 is 0xBF800000 and sorts below -2.0, 0xC0000000. The trees need no more than
    // consistency.
    return sign_of(static_cast<std::int32_t>(float_to_ieee_single_G03(&ca)),
                   static_cast<std::int32_t>(float_to_ieee_single_G03(&cb)));
  }
  if (int c = sign_of(static_cast<std::int32_t>(get_ieee_high_G03(fa)), static_cast<std::int32_t>(get_ieee_high_G03(fb))))
    return c;
  return sign_of(static_cast<std::int32_t>(get_ieee_low_G03(fa)), static_cast<std::int32_t>(get_ieee_low_G03(fb)));
}

int compare_const(const CvmRecord* a, const CvmRecord* b) {
  // The parst goes first, so equal numbers of different parsts get separate records and both
  // values below are read in the same way.
  if (int c = sign_of(a->parst, b->parst)) return c;
  if (is_float_parst(a->parst)) return compare_float_images(a->parst, a, b);
  return sign_of(static_cast<std::int32_t>(a->value), static_cast<std::int32_t>(b->value));
}

// The record an object name stands for: a block-level name is its own am;
// a file-level name is the binding its name node holds.
const Am* bound_object(const Am* am) {
  // When the binding has a negative scope level the am stands for itself.
  if (am->scope_level > 0 || am->name == nullptr || am->name->binding == nullptr) return am;
  const compiler::Binding* b = am->name->binding;
  return b->scope_level >= 0 ? static_cast<const Am*>(b) : am;
}

int compare_var(const CvmRecord* a, const CvmRecord* b) {
  const Am* x = address_of(a)->am;
  const Am* y = address_of(b)->am;
  // Objects of level -2 have no sequence to go by; segment, value and label number identify them.
  // They sort after all others, and the -1 further down is the mirror of the 1 returned here,
  // which keeps the order the same from both sides.
  if (x->scope_level == -2) {
    if (y->scope_level != -2) return 1;
    if (int c = sign_of(x->segment, y->segment)) return c;
    if (int c = sign_of(x->value, y->value)) return c;
    return sign_of(x->label_number, y->label_number);
  }
  if (x->scope_level < 0) internal_error("compare_var - X04", "Illegal level", x->scope_level);
  if (y->scope_level == -2) return -1;
  // Two ams of one file-level name reach the same binding and so the same sequence. The value
  // still comes from the ams themselves, so one object with two different values makes two keys.
  if (int c = sign_of(bound_object(x)->sequence, bound_object(y)->sequence)) return c;
  return sign_of(x->value, y->value);
}

// Operands compare by the usage records they were recorded under.
int compare_usage(const CvmRecord* a, const CvmRecord* b) {
  if (a->op != b->op) return sign_of(a->op, b->op);
  // An argument record is only a wrapper, so the comparison goes on to the operand it holds.
  if (a->op == kArgument || a->op == kStructArgument) {
    if (a->left == nullptr || b->left == nullptr) internal_error("compare_usage - X04", "missing op1");
    return compare_usage(left_of(a), left_of(b));
  }
  if (cvm_type(get_cvm_type_X05(a)) == kNoValue) internal_error("compare_usage - X04", "Wrong cvm", a->op);
  const UsageRecord* ua = usage_of(a);
  const UsageRecord* ub = usage_of(b);
  // The test is shallow: operands are equal when they share a usage record. With serials 7 and 9
  // for x and y, x+y compares as (7, 9) and y+x as (9, 7), so they are different values. An
  // operand without a record counts as 0, and two such operands of one op compare equal.
  return sign_of(ua != nullptr ? ua->serial : 0, ub != nullptr ? ub->serial : 0);
}

// Without `chain` the `next` links are not operands of this record and must not be followed. With
// it, a chain that is the beginning of a longer one sorts first.
int compare_chains(const CvmRecord* a, const CvmRecord* b, bool chain) {
  if (int c = compare_usage(a, b)) return c;
  if (!chain) return 0;
  for (a = a->next, b = b->next; a != nullptr || b != nullptr; a = a->next, b = b->next) {
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    if (int c = compare_usage(a, b)) return c;
  }
  return 0;
}

// The ops whose aux is part of their identity. For the rest aux is ignored, and records that
// differ in nothing else share.
bool keys_aux(const CvmRecord* c, unsigned class_word) {
  return cvm_subclass(class_word) == 0x50 || c->op == kConvert || c->op == kIntrinsic || c->op == kKeptValue ||
         c->op == -238;
}

// Once the ops are known to be equal, the class word and the chain rules of `a` hold for `r` as
// well, so they are asked of `a` alone.
int compare_exp(const CvmRecord* a, unsigned class_word, const CvmRecord* r) {
  if (int c = sign_of(a->op, r->op)) return c;
  if (int c = sign_of(a->parst, r->parst)) return c;
  if (keys_aux(a, class_word))
    if (int c = sign_of(a->aux, r->aux)) return c;
  if (cvm_subclass(class_word) == 0x50)
    if (int c = sign_of(static_cast<std::int32_t>(a->value), static_cast<std::int32_t>(r->value))) return c;
  // Held values of one pair share a record; its running number tells
  // pairs apart (never the record's address).
  if (a->op == kKeptValue)
    if (int c = sign_of(value_as<HeldValue>(a)->number, value_as<HeldValue>(r)->number)) return c;
  if (a->left != nullptr) {
    if (r->left == nullptr) return 1;
    if (int c = compare_chains(left_of(a), left_of(r), cvm_uses_next_X05(a, 0))) return c;
  } else if (r->left != nullptr) {
    return -1;
  }
  if (a->right == nullptr) return r->right == nullptr ? 0 : -1;
  if (r->right == nullptr) return 1;
  // For stores and assignments the comparison ends here: two stores to the same target share a
  // record whatever value they store. Just the presence of a right operand has counted so far.
  if (cvm_type(class_word) != kExpressionValue) return 0;
  // The right chain of a ?: is read as two arms followed by two labels. The arms compare by usage,
  // the labels by their number of references, and a shorter chain sorts first.
  if (is_qmark(a->op)) {
    const CvmRecord* x = right_of(a);
    const CvmRecord* y = right_of(r);
    if (int c = compare_usage(x, y)) return c;
    x = x->next, y = y->next;
    if (x == nullptr || y == nullptr) return sign_of(x != nullptr, y != nullptr);
    if (int c = compare_usage(x, y)) return c;
    // The arms' labels: two ?: with the same values but jumps from outside differ.
    for (int i = 0; i < 2; ++i) {
      x = x != nullptr ? x->next : nullptr;
      y = y != nullptr ? y->next : nullptr;
      if (x == nullptr || y == nullptr) return sign_of(x != nullptr, y != nullptr);
      if (int c = sign_of(label_refs(label_of(x)), label_refs(label_of(y)))) return c;
    }
    return 0;
  }
  return compare_chains(right_of(a), right_of(r), cvm_uses_next_X05(a, 1));
}

}  // namespace

// The first real occurrence stands for the record; `key_cvm` steps in while the list has none, as
// for a record just created. The answer can therefore change as occurrences come and go.
const CvmRecord* representative(const UsageRecord* record) {
  const ClistEntry* e = next_real_entry(record->cvm_list);
  return e != nullptr ? e->cvm : record->key_cvm;
}

int compare_object_X05(const CvmRecord* cvm, unsigned class_word, const UsageRecord* record) {
  const CvmRecord* r = representative(record);
  switch (cvm_type(class_word)) {
    case kConstantValue: return compare_const(cvm, r);
    case kAddressValue: return compare_var(cvm, r);
    case kStoreValue:
    case kAssignValue:
    case kExpressionValue: return compare_exp(cvm, class_word, r);
    default: internal_error("compare_object_X05", "No such cvm type", static_cast<int>(class_word));
  }
}

// Looks at direct operands only. A value further up needs no test of its own: its recorded operand
// already has an unshared serial, which keeps the two apart. The right side of a store is skipped
// because it is not part of the store's key.
bool never_shared(const CvmRecord* cvm) {
  auto own_flow = [](const CvmRecord* o) {
    for (; o != nullptr; o = o->next)
      if (o->op == kSequence || o->op == kControlExpression) return true;
    return false;
  };
  return own_flow(left_of(cvm)) || (cvm->right != nullptr && cvm_type(get_cvm_type_X05(cvm)) == kExpressionValue &&
                                    own_flow(right_of(cvm)));
}

bool UsageOrder::operator()(const UsageRecord* a, const UsageRecord* b) const {
  // Shared records have unique 0 and sort before the unshared ones, which are ordered by number
  // alone and whose contents are not compared.
  if (a->unique != b->unique) return a->unique < b->unique;
  if (a->unique != 0) return false;
  // The record's type holds just the low four bits of the class word. For expressions and stores
  // the subclass is needed to decide whether aux and value count, so the word is worked out again
  // from the op.
  return compare_object_X05(representative(a), a->type == kConstantValue ? 1 : a->type == kAddressValue ? 2
                                                                                                        : get_cvm_type_X05(representative(a)),
                            b) < 0;
}
bool UsageOrder::operator()(const UsageKey& a, const UsageRecord* b) const {
  if (a.unique != b->unique) return a.unique < b->unique;
  if (a.unique != 0) return false;
  return compare_object_X05(a.cvm, a.class_word, b) < 0;
}
bool UsageOrder::operator()(const UsageRecord* a, const UsageKey& b) const {
  if (a->unique != b.unique) return a->unique < b.unique;
  if (a->unique != 0) return false;
  // The key is the first operand of the comparison but the second one of this operator, hence the
  // reversed sign.
  return compare_object_X05(b.cvm, b.class_word, a) > 0;
}

// Stores, assignments and expressions share one tree. The subclass is masked off, so a record's
// bare type serves as well as a full class word.
UsageTree*& tree_for(Block* block, unsigned class_word) {
  switch (cvm_type(class_word)) {
    case kConstantValue: return block->const_usages;
    case kAddressValue: return block->address_usages;
    default: return block->expr_usages;
  }
}

namespace {

// The multiplication makes the order of the fields count; with xor alone two swapped operands
// would cancel out to the same hash.
std::uint32_t mix(std::uint32_t h, std::uint32_t v) { return (h ^ v) * 0x01000193u; }

// What compare_usage compares an operand by.
std::uint32_t operand_key(const CvmRecord* a) {
  // Follows compare_usage through the argument wrappers, so operands equal there give the same key
  // here.
  std::uint32_t h = static_cast<std::uint32_t>(a->op);
  while ((a->op == kArgument || a->op == kStructArgument) && a->left != nullptr) {
    a = left_of(a);
    h = mix(h, static_cast<std::uint32_t>(a->op));
  }
  if (a->op == kArgument || a->op == kStructArgument) return h;
  const UsageRecord* u = usage_of(a);
  return mix(h, u != nullptr ? u->serial : 0);
}

// A hash of fields that compare_object_X05 finds equal in any two keys it
// finds equal, so equal keys hash alike.
std::uint32_t key_hash(const CvmRecord* cvm, unsigned class_word) {
  std::uint32_t h = mix(0x811c9dc5u, cvm_type(class_word));
  switch (cvm_type(class_word)) {
    case kConstantValue:
      h = mix(h, static_cast<std::uint32_t>(cvm->parst));
      // Float constants compare by image and not by this field, so they hash by parst alone and
      // share a bucket until the comparison separates them.
      if (!is_float_parst(cvm->parst)) h = mix(h, static_cast<std::uint32_t>(cvm->value));
      return h;
    case kAddressValue: {
      const AddressRecord* a = address_of(cvm);
      if (a == nullptr || a->am == nullptr) return h;
      const Am* x = a->am;
      if (x->scope_level == -2)
        return mix(mix(mix(h, static_cast<std::uint32_t>(x->segment)), static_cast<std::uint32_t>(x->value)),
                   static_cast<std::uint32_t>(x->label_number));
      if (x->scope_level < 0) return h;
      return mix(mix(h, static_cast<std::uint32_t>(bound_object(x)->sequence)), static_cast<std::uint32_t>(x->value));
    }
    default:
      // Aux, value and the later operands of a chain are left out, which costs collisions but no
      // wrong answers. A store's right operand has to stay out, because compare_exp ignores it and
      // equal stores would otherwise hash apart.
      h = mix(mix(h, static_cast<std::uint32_t>(cvm->op)), static_cast<std::uint32_t>(cvm->parst));
      if (cvm->left != nullptr) h = mix(h, operand_key(left_of(cvm)));
      if (cvm->right != nullptr && cvm_type(class_word) == kExpressionValue && !is_qmark(cvm->op))
        h = mix(h, operand_key(right_of(cvm)));
      return h;
  }
}

}  // namespace

UsageRecord* find_usage_X05(UsageTree*& tree, const CvmRecord* cvm, unsigned class_word, bool* created) {
  if (tree == nullptr) tree = new UsageTree;
  const bool alone = cvm_type(class_word) >= kStoreValue && never_shared(cvm);
  const std::uint32_t hash = key_hash(cvm, class_word);
  if (!alone) {
    auto [from, to] = tree->by_key.equal_range(hash);
    for (auto it = from; it != to; ++it) {
      UsageRecord* u = *it->second;
      // Equal hashes are only candidates; the full comparison decides, and unshared records are
      // passed over.
      if (u->unique == 0 && compare_object_X05(cvm, class_word, u) == 0) {
        *created = false;
        return u;
      }
    }
  }
  // A new serial as the unique number keeps the key from matching any shared record, so the search
  // below only finds a place for it.
  const UsageKey key{cvm, class_word, alone ? next_serial() : 0};
  auto at = tree->lower_bound(key);
  // Only a tree whose records changed their keys could hold an equal
  // record the index does not: the tree's answer is the one taken.
  if (at != tree->end() && !UsageOrder{}(key, *at)) {
    *created = false;
    return *at;
  }
  UsageRecord* u = new_usage();
  // Type, key CVM and unique number must be set before the insertion, because the tree's order
  // reads them.
  u->type = static_cast<std::uint8_t>(cvm_type(class_word));
  u->key_cvm = cvm;
  u->unique = alone ? u->serial : 0;
  u->key_hash = hash;
  // The index keeps the tree's iterator and the record keeps its hash, so removal works even after
  // the CVM has changed its key.
  tree->by_key.emplace(hash, tree->insert(at, u));
  *created = true;
  return u;
}

void remove_empty_usage_record(Block* block, UsageRecord* record) {
  // The list may still hold entries that do not count as real; those are freed below.
  if (record->cvm_list != nullptr && next_real_entry(record->cvm_list) != nullptr)
    internal_error("remove_empty_usage_record", "Not empty record");
  if (record->type < 1 || record->type > 5) internal_error("remove_empty_usage_record", "Wrong cvm type", record->type);
  UsageTree*& tree = tree_for(block, record->type);
  if (tree != nullptr) {
    auto [from, to] = tree->by_key.equal_range(record->key_hash);
    for (auto it = from; it != to; ++it)
      if (*it->second == record) {
        // Found by identity and erased by iterator, so nothing is compared. The tree goes first
        // because the iterator is read from the index entry.
        tree->erase(it->second);
        tree->by_key.erase(it);
        break;
      }
  }
  // This must come before the record is freed, since the cross-reference entry points at it.
  drop_usage_xref(block, record);
  while (record->cvm_list != nullptr) {
    ClistEntry* e = record->cvm_list;
    record->cvm_list = e->next;
    free_record(e);
  }
  record->cvm_last = nullptr;
  for (LinkRecord* l = record->depends; l != nullptr;) {
    LinkRecord* n = l->next;
    free_record(l);
    l = n;
  }
  free_record(record);
}

}  // namespace optimizer
