/*
 * Gives type records and scoped names a hash and an ordering comparison, which the global hash
 * tables use to merge equal entries from different modules. Hashing is also the step that
 * resolves: while it walks a record it unifies the types and names it reaches and overwrites
 * module indices with references to global entries. Comparison changes no references and looks
 * unresolved ones up through the module. Types and names refer to each other and may form cycles,
 * so both walks mark entries in progress, and comparison also keeps stacks of the pairs it has
 * open. The marks, stacks and nesting counter are shared state and must be back as they were when
 * a walk ends.
 */
#include "linker/input/type_identity.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "linker/driver/internal_error.h"
#include "linker/input/record_loop.h"

namespace linker {
namespace {

// Depth of the references being followed; bounded so that a chain from a
// broken file cannot exhaust the stack.
int nesting = 0;
// One counter serves hashing and comparing, for types and names alike, so the limit applies to
// their combined recursion. A name that leads to a type that leads to a name counts three levels.
struct NestingGuard {
  NestingGuard() {
    // The count is raised before the test, so exactly kTypeNestingLimit levels are accepted and
    // the next one is reported.
    if (++nesting > kTypeNestingLimit) {
      corrupt_input_file("Type nesting too deep");
    }
  }
  ~NestingGuard() { --nesting; }
};

// Comparisons in progress.
std::vector<std::pair<const void*, const void*>> type_stack;
// Kept apart from type_stack because names carry their own marks: bits 2 and 4 of state, where
// types use kKindIdentityLeft and kKindIdentityRight.
std::vector<std::pair<const void*, const void*>> name_stack;

// The order within a pair matters: (a, b) on the stack does not match a question about (b, a). The
// marks on the entries are tested first, so this linear search runs just for entries already in
// progress.
bool on_stack(const std::vector<std::pair<const void*, const void*>>& stack, const void* a,
              const void* b) {
  for (const auto& pair : stack) {
    if (pair.first == a && pair.second == b) return true;
  }
  return false;
}

// A flag of 1 asks for the looser equality used inside names: typedefs are looked through, and
// enums and classes are settled by name without their contents. With 0 typedefs stay distinct and
// contents count.
struct CompareContext {
  int flag = 0;
  std::set<std::pair<std::uint32_t, std::uint32_t>>* equal_pairs = nullptr;
};

// Hash and comparison handle these kinds exactly like kTypePointer. type_size does not: it raises
// an internal error for them.
bool is_old_pointer(std::uint8_t kind) {
  return (kind >= kTypeDptr0 && kind <= kTypeCptr3) || (kind >= kTypeCptr4 && kind <= kTypeCptr7);
}

// Compares instead of subtracting, and in 64 bits, so large unsigned values keep their order:
// sign(1, 0xFFFFFFFF) is -1, where a 32-bit difference would wrap round to 2.
int sign(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The function type under an overload's type reference: through function
// wrappers and typedefs.
const type_record* overload_function(type_ref ref, module_types* types, type_attributes& summary) {
  // The bound ends a typedef chain that loops back on itself. Running out of steps, a missing
  // record and a kind that is neither wrapper nor function all end in the same corrupt-file
  // report.
  for (int depth = 0; depth < kTypeNestingLimit; ++depth) {
    type_record* record = ref_record(ref, types);
    if (record == nullptr) break;
    const std::uint8_t kind = record->kind();
    if (kind == kTypeFunction1) return record;
    if (kind == kTypeFuncAttribute || kind == kTypeTypedef) {
      if (kind == kTypeFuncAttribute) {
        // Byte 0 of the summary is the top byte of the word, so qualifiers of 0x20 land in
        // qualifier_bytes[3]. The bits are or-ed in because several wrappers may be nested.
        for (int i = 0; i < 4; ++i)
          summary.qualifier_bytes[i] |= static_cast<std::uint8_t>(record->qualifiers >> (24 - 8 * i));
      }
      ref = record->first;
      continue;
    }
    break;
  }
  corrupt_input_file("strange overload type");
}

int compare_refs(const type_ref& left, const type_ref& right, module_types* types,
                 CompareContext& context);

}  // namespace

std::uint32_t text_hash(const char* text) {
  return text == nullptr ? 0 : hash_bytes(text);
}

// Returns the global record equal to this one, entering it if there is none. The result may be a
// different record from the argument, so callers must go on with the returned pointer.
type_record* unify_type_record(module_types& types, type_record* record) {
  type_slot* slot = record->index < types.slots.size() ? &types.slots[record->index] : nullptr;
  if (slot != nullptr && slot->unified && slot->record == record) return record;
  if (slot != nullptr && slot->unified && slot->record != nullptr && slot->record->hash_item.hash != 0xFFFFFFFFu &&
      record->module_copy && slot->record != record) {
    // The slot was unified through another record of the same index.
  }
  name_scope& scope = *types.scope;
  // The module goes along as context to the hash and equality callbacks, which need it to follow
  // references still given as module indices. Hashing therefore unifies the types below this one
  // first.
  HashItem* item = hash_find_or_insert(record, &scope.types, &types);
  auto* found = reinterpret_cast<type_record*>(item);
  found->module_copy = false;
  // The slot is changed only while it still holds this record. Marking it unified lets later
  // references to the same index take the global record without another table lookup.
  if (slot != nullptr && slot->record == record) {
    slot->record = found;
    slot->unified = true;
  }
  return found;
}

// An entry already in the table is its own global name. For others the table keeps a copy, so the
// module's entry and the returned name are different objects.
scoped_name* unify_scoped_name(module_types* types, scoped_name* name) {
  if (name->in_table) return name;
  return find_or_add_name(global_scope(), name, types);
}

// Returns the hash of the referenced type and, for a module type, rewrites ref to the global
// record. Codes below kTypeRecordCode are basic types and hash to their own number; codes above it
// are module indices.
std::uint32_t hash_type_ref(type_ref& ref, module_types* types) {
  if (ref.code < kTypeRecordCode) return static_cast<std::uint32_t>(ref.code);
  if (ref.code == kTypeRecordCode) {
    // 0xFFFFFFFF means not hashed yet, so a global record with another value can answer from its
    // stored hash. A module copy cannot, since it may still have to give way to an equal global
    // record.
    if (ref.record->hash_item.hash != 0xFFFFFFFFu && !ref.record->module_copy) return ref.record->hash_item.hash;
    if (types == nullptr) return ref.record->hash_item.hash;
    // A module record reached through a resolved member: unify it by its slot.
    type_slot& slot = gimme_mod_type(*types, ref.record->index);
    // Meeting a slot that is being hashed means the type refers back to itself. Its kind stands in
    // for the hash, and ref stays as it is because the global record is not known yet.
    if (slot.hashing) return static_cast<std::uint32_t>(ref.record->kind());
    if (!slot.unified) unify_type_record(*types, slot.record);
    // The record must be read from the slot again: unify_type_record may have replaced it with an
    // equal one from the table.
    ref = type_ref{slot.record, kTypeRecordCode};
    return slot.record->hash_item.hash;
  }
  // A module index means nothing without its module, so a missing one is an internal error.
  if (types == nullptr) internal_error("gimme_mod_type", "nr don't exist", ref.code, 0);
  type_slot& slot = gimme_mod_type(*types, static_cast<std::uint32_t>(ref.code));
  // The same cycle stop as above, for a reference held as an index. The reference keeps its index,
  // and ref_record can resolve it later through the module.
  if (slot.hashing) return static_cast<std::uint32_t>(slot.record->kind());
  if (!slot.unified) unify_type_record(*types, slot.record);
  ref = type_ref{slot.record, kTypeRecordCode};
  return slot.record->hash_item.hash;
}

// The counterpart of hash_type_ref for names. No name hashes to 17, a resolved name returns its
// stored hash, and a module index is looked up, unified and overwritten with the global name.
std::uint32_t hash_name_ref(name_ref& ref, module_types* types) {
  if (ref.is_none()) return 17;
  if (ref.is_resolved()) return ref.name()->hash_item.hash;
  scoped_name* entry = types != nullptr ? module_name_entry(*types, ref.index()) : nullptr;
  if (entry == nullptr) corrupt_input_file("Reference to undefined name");
  // Bit 1 is set by hash_scoped_name while it works on the entry, so this is a cycle. It adds 0
  // and the reference keeps its index.
  if ((entry->state & 1) != 0) return 0;
  scoped_name* global = unify_scoped_name(types, entry);
  // Storing the global name under the index makes the next reference to it cheap:
  // module_name_entry reads saved_names first, and unify_scoped_name returns a table entry
  // unchanged.
  if (types != nullptr && types->has_saved_names && ref.index() < types->saved_names.size()) {
    types->saved_names[ref.index()] = global;
  }
  ref = name_ref::entry(global);
  return global->hash_item.hash;
}

// Some fields that compare_by_kind tests, such as member offsets, are left out here; that costs
// collisions but not correctness. Calls whose result is dropped are there to resolve the reference
// they are given.
std::uint32_t hash_type_record(type_record* r, module_types* types) {
  NestingGuard guard;
  type_slot* slot = types != nullptr && r->index < types->slots.size() ? &types->slots[r->index] : nullptr;
  // The earlier mark is remembered and put back at the end, so a nested call for the same slot
  // does not clear the mark an outer call relies on.
  const bool was_hashing = slot != nullptr && slot->hashing;
  if (slot != nullptr) slot->hashing = true;
  std::uint32_t h = 0;
  const std::uint8_t kind = r->kind();
  switch (kind) {
    case kTypePointer:
      h = hash_type_ref(r->first, types) + kind * 4759u + 4751u + (r->reference_mark != 0 ? 17u : 0u);
      break;
    case kTypeArray:
      // An array of 10 elements of basic type 2 gives 2 + 10 * 4721 + 4703 = 51915.
      h = hash_type_ref(r->first, types) + r->elements * 4721u + 4703u;
      break;
    case kTypeBits:
      h = hash_type_ref(r->first, types) + r->displacement * 4789u + r->width * 4787u + 4783u;
      break;
    case kTypeFunction1:
      h = hash_type_ref(r->first, types) * 4801u + r->function_kind * 4861u + r->parameter_count * 4799u +
          4793u + r->attribute_word * 4871u;
      // Multiplying by 3 at each step makes the order of parameters count. From 10, hashes 4 and 5
      // give 34 and then 107, while 5 and 4 give 35 and then 109.
      for (parameter_node* p = r->parameters; p != nullptr; p = p->next) h = hash_type_ref(p->type, types) + h * 3u;
      break;
    case kTypeAttribute:
    case kTypeAttribute1:
      h = hash_type_ref(r->first, types) + r->attribute_word * 4817u + 4813u;
      break;
    case kTypeDataAttribute:
    case kTypeFuncAttribute: {
      const std::uint32_t q = r->qualifiers;
      std::uint32_t second = r->second.code != 0 ? hash_type_ref(r->second, types) : 0;
      // Each qualifier byte has its own factor, so the same bit in different bytes gives different
      // sums: 1 in the lowest byte adds 31, in the highest 19.
      h = second + hash_type_ref(r->first, types) + (q & 0xFF) * 31u + ((q >> 8) & 0xFF) * 29u +
          ((q >> 16) & 0xFF) * 23u + (q >> 24) * 19u + r->memory_index * 17u + 4813u;
      break;
    }
    case kTypeTypedef:
      // A typedef hashes like the type under it, because names compare their types with typedefs
      // looked through, and names equal in that sense must hash alike. In the type table, typedefs
      // with different names then collide and compare_by_kind tells them apart.
      h = hash_type_ref(r->first, types);
      hash_name_ref(r->name, types);
      break;
    case kTypePtrToMember:
      h = hash_type_ref(r->second, types) + hash_type_ref(r->first, types) + 37u;
      // The third type takes no part in hash or comparison but must still be resolved, as
      // type_size reads the size of the record from it.
      hash_type_ref(r->third, types);
      break;
    case kTypeEnum1: {
      std::uint32_t content = hash_type_ref(r->first, types) + hash_name_ref(r->name, types) + 31u;
      // The enumerators are walked even for a named enum, whose hash ignores them, since this
      // resolves their names. With content at 52, a name hash of 10 and a value of 1, the step
      // gives (52 + 10) * 3 + 1 = 187.
      for (enumerator& e : r->enumerators) {
        content = (content + hash_name_ref(e.name, types)) * 3u + static_cast<std::uint32_t>(e.value);
      }
      h = is_anonymous_name(r->name) ? content : r->name.name()->hash_item.hash;
      break;
    }
    case kTypeStructUnion: {
      const std::uint32_t tag = hash_name_ref(r->name, types);
      // A named class hashes by its name without visiting its members. This matches comparisons
      // with flag 1, which stop at the name, and it also ends the walk for a class whose members
      // point back to it.
      if (!is_anonymous_name(r->name)) {
        h = tag;
        break;
      }
      // Of class_word the hash uses just whether the low three bits are 2, the same test
      // compare_by_kind makes. Other bits may differ between records that count as equal.
      h = r->member_count * 4733u + ((r->class_word & 7) == 2 ? 4723u : 0u) + tag;
      for (member_node* m = r->members; m != nullptr; m = m->next) {
        std::uint32_t e = m->properties;
        e += hash_name_ref(m->name, types);
        e += hash_type_ref(m->type, types);
        h = e + h * 3u;
      }
      break;
    }
    default:
      if (is_old_pointer(kind)) {
        h = hash_type_ref(r->first, types) + kind * 4759u + 4751u + (r->reference_mark != 0 ? 17u : 0u);
        break;
      }
      internal_error_diag("Unknown Sub_tag (6)");
  }
  if (slot != nullptr) slot->hashing = was_hashing;
  // 0xFFFFFFFF is reserved for records without a hash, so a sum that happens to reach it is moved
  // down by one.
  return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

// Hashes a name from its text or its block, resolving the references inside. The in-progress bit
// set first makes hash_name_ref return 0 if the walk comes back to this entry.
std::uint32_t hash_scoped_name(scoped_name* n, module_types* types) {
  NestingGuard guard;
  n->state |= 1;
  std::uint32_t h = 0;
  switch (n->kind) {
    case kScopedName: {
      // A packed name has no parent field: its parent is none.
      name_ref none = name_ref::none();
      h = text_hash(n->text()) + hash_name_ref(n->packed ? none : n->parent, types);
      break;
    }
    case kScopedOverload: {
      h = hash_name_ref(n->reference->referred, types);
      // The result is dropped because it would bring in the return type. compare_name_kind looks
      // at parameters and two qualifier bits, so the hash must be built from no more than that.
      hash_type_ref(n->reference->function_type, types);
      type_attributes summary;
      const type_record* f = overload_function(n->reference->function_type, types, summary);
      for (parameter_node* p = f->parameters; p != nullptr; p = p->next) h = hash_type_ref(p->type, types) + h * 3u;
      const std::uint32_t q = summary.qualifiers();
      // These two bits are the ones compare_name_kind keeps with its mask 0x60. Both set add 3.
      if ((q & 0x20) != 0) h += 1;
      if ((q & 0x40) != 0) h += 2;
      break;
    }
    case kScopedBlock:
      h = hash_name_ref(n->reference->referred, types) + n->reference->block_number;
      break;
    case kScopedTemplate: {
      template_block& t = *n->template_data;
      h = hash_name_ref(t.name, types) + 3u * hash_name_ref(t.signature, types);
      // The parameters reference is resolved but belongs to neither hash nor comparison. The
      // further reference is compared, so leaving it out of the hash only causes collisions.
      hash_name_ref(t.parameters, types);
      hash_name_ref(t.further, types);
      for (template_argument& a : t.arguments) {
        std::uint32_t c = 0;
        // Kind 1 carries a type and kinds 2 to 7 carry a name; compare_name_kind divides them the
        // same way, and the two must stay in step.
        if (a.kind == 1) {
          c = hash_type_ref(a.type, types);
        } else if (a.kind >= 2 && a.kind <= 7) {
          c = hash_name_ref(a.name, types);
        } else {
          internal_error_diag("Unknown Template_arg (1)");
        }
        h = c + h * 3u;
      }
      break;
    }
    case kScopedExplicitSpecialization:
      h = hash_name_ref(n->reference->referred, types) + 17u;
      break;
    case kScopedTemplateSignature: {
      signature_block& s = *n->signature;
      h = hash_name_ref(s.pattern, types);
      for (type_ref& t : s.types) h = hash_type_ref(t, types) + h * 3u;
      // Both numbers and the order of the pairs count: from h = 1 the pair (2, 1) gives 9 + 6 + 1
      // = 16, and (1, 2) gives 9 + 3 + 2 = 14.
      for (auto& [x, y] : s.pairs) h = h * 9u + x * 3u + y;
      break;
    }
    case kScopedTemplateParameterList:
      // Starting from the count separates lists of different lengths early. Kind 2 adds a second
      // name, kind 3 a second type, and kind 1 has nothing beyond its name.
      h = static_cast<std::uint32_t>(n->parameters->size());
      for (template_parameter& p : *n->parameters) {
        h = hash_name_ref(p.name, types) + h * 3u;
        if (p.kind == 2) {
          h = h * 3u + hash_name_ref(p.second_name, types);
        } else if (p.kind == 3) {
          h = hash_type_ref(p.second_type, types) + h * 3u;
        } else if (p.kind != 1) {
          internal_error_diag("Unknown Template Parameter (1)");
        }
      }
      break;
    default:
      internal_error_diag("Unknown Scoped (1)");
  }
  // The mark must go before the name is met again, or hash_name_ref would go on taking it for a
  // cycle.
  n->state &= static_cast<std::uint8_t>(~1u);
  return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

namespace {

int compare_by_kind(type_record* a, type_record* b, module_types* types, CompareContext& c);

// Compares two records that may contain themselves. The left one and the right one get different
// marks, and the open pair is put on type_stack; meeting the same pair again counts as equal,
// since a real difference is still found by the comparison that is open.
int compare_records(type_record* a, type_record* b, module_types* types, CompareContext& c) {
  if (a == b) return 0;
  NestingGuard guard;
  // The state bits are masked out because the marks set below live in the same word and would make
  // a record in progress differ from its equal.
  const std::uint32_t ka = a->kind_word & ~kKindStateBits;
  const std::uint32_t kb = b->kind_word & ~kKindStateBits;
  if (ka != kb) return sign(ka, kb);
  if ((a->kind_word & kKindIdentityLeft) == 0) {
    // The right record is already open against some other left one. The answer is unequal, which
    // keeps the two records separate.
    if ((b->kind_word & kKindIdentityRight) != 0) return -1;
    a->kind_word |= kKindIdentityLeft;
    b->kind_word |= kKindIdentityRight;
    type_stack.emplace_back(a, b);
    const int result = compare_by_kind(a, b, types, c);
    type_stack.pop_back();
    a->kind_word &= ~kKindIdentityLeft;
    b->kind_word &= ~kKindIdentityRight;
    return result;
  }
  // For a class with a pointer to itself, held by two modules, the walk goes from class to member
  // to pointer and back to the same two classes. They are on the stack, so the inner answer is 0
  // and the outer result decides.
  if ((b->kind_word & kKindIdentityRight) != 0 && on_stack(type_stack, a, b)) return 0;
  return -1;
}

int compare_refs(const type_ref& left, const type_ref& right, module_types* types, CompareContext& c) {
  type_ref l = left;
  type_ref r = right;
  if (c.flag == 1) {
    l = strip_typedefs(l, types);
    r = strip_typedefs(r, types);
  }
  // If either side is a basic type the codes settle it. A basic type has the lower code, so it
  // sorts before a record.
  if (l.code < kTypeRecordCode || r.code < kTypeRecordCode) return sign(l.code, r.code);
  // Two bare indices are taken to belong to the same module, where the number itself identifies
  // the type, so nothing needs to be looked up.
  if (l.code > kTypeRecordCode && r.code > kTypeRecordCode && l.record == nullptr && r.record == nullptr) {
    return sign(l.code, r.code);
  }
  type_record* a = ref_record(l, types);
  type_record* b = ref_record(r, types);
  // Two references without a record are equal, and one without sorts before one with.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  return compare_records(a, b, types, c);
}

// Missing bytes at the end count as zero, so {1} equals {1, 0}, while {1, 2} compared with {1}
// gives 1.
int compare_bytes_padded(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return sign(a[i], b[i]);
  }
  for (std::size_t i = common; i < a.size(); ++i) if (a[i] != 0) return 1;
  for (std::size_t i = common; i < b.size(); ++i) if (b[i] != 0) return -1;
  return 0;
}

// The caller has already found the kinds equal, so a's kind selects the case for both. Plain
// numbers are tested before references, which may start a long walk.
int compare_by_kind(type_record* a, type_record* b, module_types* types, CompareContext& c) {
  int d = 0;
  const std::uint8_t kind = a->kind();
  switch (kind) {
    case kTypePointer:
      if ((d = sign(a->reference_mark, b->reference_mark)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypeArray:
      if ((d = sign(a->elements, b->elements)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypeBits:
      if ((d = sign(a->width, b->width)) != 0) return d;
      if ((d = sign(a->displacement, b->displacement)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypeFunction1: {
      if ((d = sign(a->parameter_count, b->parameter_count)) != 0) return d;
      if ((d = sign(a->function_kind, b->function_kind)) != 0) return d;
      if ((d = sign(a->attribute_word, b->attribute_word)) != 0) return d;
      if ((d = compare_refs(a->first, b->first, types, c)) != 0) return d;
      for (parameter_node *p = a->parameters, *q = b->parameters; p != nullptr && q != nullptr;
           p = p->next, q = q->next) {
        if ((d = compare_refs(p->type, q->type, types, c)) != 0) return d;
      }
      return 0;
    }
    case kTypeAttribute:
    case kTypeAttribute1:
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
      // The bits 0x3000 do not belong to the identity: 0x1004 and 0x2004 both reduce to 4 and
      // compare equal.
      if ((d = sign(a->attribute_word & ~0x3000u, b->attribute_word & ~0x3000u)) != 0) return d;
      if ((d = sign(a->memory_index, b->memory_index)) != 0) return d;
      for (int shift = 24; shift >= 0; shift -= 8) {
        if ((d = sign((a->qualifiers >> shift) & 0xFF, (b->qualifiers >> shift) & 0xFF)) != 0) return d;
      }
      if ((d = compare_bytes_padded(a->target_bits, b->target_bits)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypeTypedef:
      if ((d = cmp_scoped_names_ref(types, a->name, b->name)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypePtrToMember:
      if ((d = compare_refs(a->second, b->second, types, c)) != 0) return d;
      return compare_refs(a->first, b->first, types, c);
    case kTypeEnum1:
      // With flag 1 the name is the whole answer, even when it is equal. Otherwise enums of one
      // name must also agree in base type and in their enumerators, in order.
      if ((d = cmp_scoped_names_ref(types, a->name, b->name)) != 0 || c.flag == 1) return d;
      if ((d = sign(static_cast<std::int64_t>(a->enumerators.size()), static_cast<std::int64_t>(b->enumerators.size()))) != 0) return d;
      if ((d = compare_refs(a->first, b->first, types, c)) != 0) return d;
      for (std::size_t i = 0; i < a->enumerators.size(); ++i) {
        if ((d = cmp_scoped_names_ref(types, a->enumerators[i].name, b->enumerators[i].name)) != 0) return d;
        if ((d = sign(a->enumerators[i].value, b->enumerators[i].value)) != 0) return d;
      }
      return 0;
    case kTypeStructUnion: {
      if ((d = sign((a->class_word & 7) == 2, (b->class_word & 7) == 2)) != 0) return d;
      if ((d = cmp_scoped_names_ref(types, a->name, b->name)) != 0 || c.flag == 1) return d;
      member_node* p = a->members;
      member_node* q = b->members;
      for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
        if ((d = sign(p->properties, q->properties)) != 0) return d;
        if ((d = cmp_scoped_names_ref(types, p->name, q->name)) != 0) return d;
        if ((d = compare_refs(p->type, q->type, types, c)) != 0) return d;
        if ((d = sign(p->offset, q->offset)) != 0) return d;
      }
      // The common members were equal, so the record with fewer members sorts first.
      if (p == nullptr && q != nullptr) return -1;
      if (p != nullptr && q == nullptr) return 1;
      return 0;
    }
    default:
      if (is_old_pointer(kind)) {
        if ((d = sign(a->reference_mark, b->reference_mark)) != 0) return d;
        return compare_refs(a->first, b->first, types, c);
      }
      internal_error_diag("Unknown Sub_tag (7)");
  }
}

// Unlike hash_name_ref this leaves the reference as it is. An index without an entry is an
// internal error here, not a corrupt file.
scoped_name* resolve_name(const name_ref& ref, module_types* types) {
  if (ref.is_resolved()) return ref.name();
  scoped_name* entry = types != nullptr ? module_name_entry(*types, ref.index()) : nullptr;
  if (entry == nullptr) internal_error("cmp_scoped_names_ref", "unexpected local ref", 0, 0);
  return entry;
}

int compare_name_kind(scoped_name* a, scoped_name* b, module_types* types) {
  int d = 0;
  CompareContext names_context;
  // Types inside names are compared with typedefs looked through, so a template argument given
  // through a typedef names the same thing as one given directly.
  names_context.flag = 1;
  switch (a->kind) {
    case kScopedName:
      // Equal pointers skip the strcmp, and a null text counts as an empty one.
      if (a->text() != b->text()) {
        if ((d = std::strcmp(a->text() != nullptr ? a->text() : "", b->text() != nullptr ? b->text() : "")) != 0) return d;
      }
      return cmp_scoped_names_ref(types, name_parent(*a), name_parent(*b));
    case kScopedOverload: {
      if ((d = cmp_scoped_names_ref(types, a->reference->referred, b->reference->referred)) != 0) return d;
      type_attributes sa;
      type_attributes sb;
      const type_record* fa = overload_function(a->reference->function_type, types, sa);
      const type_record* fb = overload_function(b->reference->function_type, types, sb);
      if ((d = sign(fa->parameter_count, fb->parameter_count)) != 0) return d;
      for (parameter_node *p = fa->parameters, *q = fb->parameters; p != nullptr && q != nullptr;
           p = p->next, q = q->next) {
        if ((d = compare_refs(p->type, q->type, types, names_context)) != 0) return d;
      }
      // Return types are not compared; beyond parameters only the qualifier bits 0x20 and 0x40
      // distinguish overloads.
      return sign(sa.qualifiers() & 0x60, sb.qualifiers() & 0x60);
    }
    case kScopedBlock:
      if ((d = sign(a->reference->block_number, b->reference->block_number)) != 0) return d;
      return cmp_scoped_names_ref(types, a->reference->referred, b->reference->referred);
    case kScopedTemplate: {
      template_block& ta = *a->template_data;
      template_block& tb = *b->template_data;
      if ((d = cmp_scoped_names_ref(types, ta.name, tb.name)) != 0) return d;
      if ((d = cmp_scoped_names_ref(types, ta.signature, tb.signature)) != 0) return d;
      if ((d = cmp_scoped_names_ref(types, ta.further, tb.further)) != 0) return d;
      // The sizes must agree before the loop, which indexes both argument lists by the length of
      // the first.
      if ((d = sign(static_cast<std::int64_t>(ta.arguments.size()), static_cast<std::int64_t>(tb.arguments.size()))) != 0) return d;
      for (std::size_t i = 0; i < ta.arguments.size(); ++i) {
        const template_argument& x = ta.arguments[i];
        const template_argument& y = tb.arguments[i];
        if ((d = sign(x.kind, y.kind)) != 0) return d;
        if (x.kind == 1) {
          d = compare_refs(x.type, y.type, types, names_context);
        } else if (x.kind >= 2 && x.kind <= 7) {
          d = cmp_scoped_names_ref(types, x.name, y.name);
        } else {
          internal_error_diag("Unknown Template_arg (2)");
        }
        if (d != 0) return d;
      }
      return 0;
    }
    case kScopedExplicitSpecialization:
      return cmp_scoped_names_ref(types, a->reference->referred, b->reference->referred);
    case kScopedTemplateSignature: {
      signature_block& sa = *a->signature;
      signature_block& sb = *b->signature;
      if ((d = cmp_scoped_names_ref(types, sa.pattern, sb.pattern)) != 0) return d;
      // The word is not part of the hash, so signatures that differ in it alone share a hash and
      // are told apart here.
      if ((d = sign(sa.word, sb.word)) != 0) return d;
      if ((d = sign(static_cast<std::int64_t>(sa.types.size()), static_cast<std::int64_t>(sb.types.size()))) != 0) return d;
      for (std::size_t i = 0; i < sa.types.size(); ++i) {
        if ((d = compare_refs(sa.types[i], sb.types[i], types, names_context)) != 0) return d;
      }
      if ((d = sign(static_cast<std::int64_t>(sa.pairs.size()), static_cast<std::int64_t>(sb.pairs.size()))) != 0) return d;
      for (std::size_t i = 0; i < sa.pairs.size(); ++i) {
        if ((d = sign(sa.pairs[i].first, sb.pairs[i].first)) != 0) return d;
        if ((d = sign(sa.pairs[i].second, sb.pairs[i].second)) != 0) return d;
      }
      return 0;
    }
    case kScopedTemplateParameterList: {
      auto& pa = *a->parameters;
      auto& pb = *b->parameters;
      if ((d = sign(static_cast<std::int64_t>(pa.size()), static_cast<std::int64_t>(pb.size()))) != 0) return d;
      for (std::size_t i = 0; i < pa.size(); ++i) {
        if ((d = sign(pa[i].kind, pb[i].kind)) != 0) return d;
        if ((d = cmp_scoped_names_ref(types, pa[i].name, pb[i].name)) != 0) return d;
        if (pa[i].kind == 2) {
          d = cmp_scoped_names_ref(types, pa[i].second_name, pb[i].second_name);
        } else if (pa[i].kind == 3) {
          d = compare_refs(pa[i].second_type, pb[i].second_type, types, names_context);
        } else if (pa[i].kind != 1) {
          internal_error_diag("Unknown Template_aprameter (2)");
        }
        if (d != 0) return d;
      }
      return 0;
    }
    default:
      internal_error_diag("Unknown Scoped (2)");
  }
}

}  // namespace

int compare_type_records(type_record* a, type_record* b, module_types* types, int flag) {
  CompareContext context;
  context.flag = flag;
  return compare_records(a, b, types, context);
}

// Follows the scheme of compare_records with bits 2 and 4 of state as left and right marks.
// Identity is tested first, so a name met against itself is equal even while it is marked.
int compare_scoped_names(scoped_name* a, scoped_name* b, module_types* types) {
  if (a == b) return 0;
  if (a->kind != b->kind) return sign(a->kind, b->kind);
  NestingGuard guard;
  if ((a->state & 2) != 0) return ((b->state & 4) != 0 && on_stack(name_stack, a, b)) ? 0 : -1;
  // The right name is open against a different left one, so the answer is unequal, as it is for
  // types.
  if ((b->state & 4) != 0) return -1;
  a->state |= 2;
  b->state |= 4;
  name_stack.emplace_back(a, b);
  const int result = compare_name_kind(a, b, types);
  name_stack.pop_back();
  // Both marks are cleared on the single way out after the comparison; a mark left behind would
  // make later comparisons of these names report a difference.
  a->state &= static_cast<std::uint8_t>(~2u);
  b->state &= static_cast<std::uint8_t>(~4u);
  return result;
}

int cmp_scoped_names_ref(module_types* types, const name_ref& a, const name_ref& b) {
  // Two absent names are equal, and an absent one sorts before a present one. Past this line both
  // references can be resolved.
  if (a.is_none() || b.is_none()) return a.is_none() == b.is_none() ? 0 : (a.is_none() ? -1 : 1);
  return compare_scoped_names(resolve_name(a, types), resolve_name(b, types), types);
}

}  // namespace linker
