// Whether two types of different modules are compatible, with the reasons
// when they are not. More tolerant than identity: typedefs are looked
// through, an incomplete struct matches by tag, some K&R parameter
// mismatches pass, and bool and wchar_t count as integers of their size.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "linker/driver/internal_error.h"
#include "linker/driver/text_sink.h"
#include "linker/input/type_checks.h"
#include "linker/input/type_identity.h"
#include "linker/input/type_model.h"
#include "linker/input/record_loop.h"
#include "linker/input/type_text.h"

namespace linker {

// While this is null, reason() drops its text; the result of a comparison does not depend on it.
TextSink* type_reason_sink = nullptr;

namespace {

using Memo = std::map<std::pair<const type_ref*, const type_ref*>, bool>;

// Every reason is sent after a \x01 byte. A nested check_refs reports before its caller adds its
// own reason, so the innermost reason reaches the sink first: a field of another basic type gives
// "different basic types" and then the reason that names the field.
void reason(const std::string& text) {
  if (type_reason_sink == nullptr) return;
  sink_append(type_reason_sink, "\x01");
  sink_append(type_reason_sink, text.c_str());
}

std::string member_text(const name_ref& name) { return scoped_name_text(name.name()); }

bool check_refs(const type_ref& left, const type_ref& right, bool lax, Memo& memo, int depth);

// The result points into the last typedef record, or is the argument itself when it is no typedef.
// The step limit ends the walk on a typedef chain that loops.
const type_ref* follow_typedefs(const type_ref* ref) {
  for (int depth = 0; depth < kTypeNestingLimit; ++depth) {
    if (ref->code != kTypeRecordCode || ref->record->kind() != kTypeTypedef) return ref;
    ref = &ref->record->first;
  }
  return ref;
}

// Strips the wrappers that carry qualifiers and memory attributes. compare_functions uses it on
// return and parameter types, so a qualifier on the parameter itself does not make two functions
// differ, while one behind a pointer still does.
const type_ref& below_wrappers(const type_ref& ref) {
  const type_ref* r = &ref;
  for (int depth = 0; depth < kTypeNestingLimit && r->code == kTypeRecordCode; ++depth) {
    const std::uint8_t kind = r->record->kind();
    if (kind != kTypeAttribute && kind != kTypeAttribute1 && kind != kTypeDataAttribute &&
        kind != kTypeFuncAttribute) {
      break;
    }
    r = &r->record->first;
  }
  return *r;
}

// Vectors of different length are equal when the longer one has only zeros past the common part:
// {1} equals {1, 0, 0} but not {1, 0, 2}.
bool bytes_equal_padded(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) if (a[i] != b[i]) return false;
  for (std::size_t i = common; i < a.size(); ++i) if (a[i] != 0) return false;
  for (std::size_t i = common; i < b.size(); ++i) if (b[i] != 0) return false;
  return true;
}

bool compare_functions(type_record* a, type_record* b, Memo& memo, int depth) {
  if (a->function_kind != b->function_kind || a->attribute_word != b->attribute_word) {
    reason("function attributes are different");
    return false;
  }
  if (!check_refs(below_wrappers(a->first), below_wrappers(b->first), false, memo, depth)) {
    reason("function return types are different");
    return false;
  }
  char text[80];
  // Both sides have the same function_kind here, so testing bit 0 of one is enough. With the bit
  // set, the parameter counts must agree and each pair must match strictly; without it, the looser
  // rules further down apply.
  if ((a->function_kind & 1) != 0) {
    if (a->parameter_count != b->parameter_count) {
      reason("function types have different numbers of parameters");
      return false;
    }
    int i = 1;
    for (parameter_node *p = a->parameters, *q = b->parameters; p != nullptr && q != nullptr;
         p = p->next, q = q->next, ++i) {
      if (!check_refs(below_wrappers(p->type), below_wrappers(q->type), false, memo, depth)) {
        std::snprintf(text, sizeof text, "function types differ in parameter %d", i);
        reason(text);
        return false;
      }
    }
    return true;
  }
  // A side without a parameter list says nothing about its parameters, so it matches whatever the
  // other side lists.
  if (a->parameters == nullptr || b->parameters == nullptr) return true;
  parameter_node* p = a->parameters;
  parameter_node* q = b->parameters;
  for (int i = 1; p != nullptr && q != nullptr; p = p->next, q = q->next, ++i) {
    // A parameter with code 13 on either side ends the comparison as a match, and nothing after it
    // is looked at.
    if (p->type.code == 13 || q->type.code == 13) return true;
    if (!check_refs(below_wrappers(p->type), below_wrappers(q->type), true, memo, depth)) {
      std::snprintf(text, sizeof text, "K&R function types differ in parameter %d", i);
      reason(text);
      return false;
    }
  }
  // At most one of p and q is left here. The longer list passes only when its first extra
  // parameter has code 13: (5) matches (5, 13) but not (5, 5).
  const parameter_node* rest = p != nullptr ? p : q;
  if (rest != nullptr && rest->type.code != 13) {
    reason("K&R function type parameter lists do not match");
    return false;
  }
  return true;
}

// Compares the attributes collected for each side, then the underlying types the collection ended
// at. Only the kind of a is tested, because compare_structure has already found both kinds equal.
bool compare_wrappers(type_record* a, type_record* b, Memo& memo, int depth) {
  type_attributes sa;
  type_attributes sb;
  collect_type_attributes(type_ref{a, kTypeRecordCode}, sa);
  collect_type_attributes(type_ref{b, kTypeRecordCode}, sb);
  std::uint32_t qa = sa.qualifiers();
  std::uint32_t qb = sb.qualifiers();
  if (a->kind() == kTypeFuncAttribute) {
    // Bit 0x10 counts only together with 0x8, so it is cleared where 0x8 is missing. Qualifiers
    // 0x10 and 0 then compare equal, while 0x18 and 0x8 still differ.
    if ((qa & 0x8) == 0) qa &= ~0x10u;
    if ((qb & 0x8) == 0) qb &= ~0x10u;
    if ((qa & 0x8) != (qb & 0x8)) {
      reason("prototyped function vs K&R function");
      return false;
    }
  }
  if (sa.memory_index != sb.memory_index) {
    reason("types have different memory attributes");
    return false;
  }
  if (qa != qb || !bytes_equal_padded(sa.target_bits, sb.target_bits)) {
    reason("types have different type attributes");
    return false;
  }
  return check_refs(sa.underlying, sb.underlying, false, memo, depth);
}

// Bits 2 to 6 of properties hold the value 5 (0x14 >> 2).
bool is_kind20(const member_node* m) { return ((m->properties & 0x7C) == 0x14); }

bool compare_structs(type_record* a, type_record* b, Memo& memo, int depth) {
  // Size 0 stands for an incomplete type. There are no members to rely on, so the tag alone
  // decides.
  if (a->size == 0 || b->size == 0) {
    if (cmp_scoped_names_ref(nullptr, a->name, b->name) == 0) return true;
    reason("one type is an incomplete struct/class/union, and the tags are different");
    return false;
  }
  // Only the value 2 in the low three bits is told apart; a pair with any other two values goes on
  // to the member comparison.
  if (((a->class_word & 7) == 2) != ((b->class_word & 7) == 2)) {
    reason("one type is a union, the other is not");
    return false;
  }
  if (a->size != b->size) {
    reason("class/struct/union types have different sizes");
    return false;
  }
  member_node* p = a->members;
  member_node* q = b->members;
  auto field_reason = [](const char* what, const member_node* m) {
    reason(std::string("class/struct/union field/base ") + what + " do not match for field/base '" +
           member_text(m->name) + "'");
  };
  // A member accepted by is_kind20 is skipped only when the class_word of the other side lacks bit
  // 0x8; otherwise it is compared like the rest. Skipping comes before the end test, so such
  // members at the tail of one list do not count as surplus.
  for (;;) {
    while (p != nullptr && is_kind20(p) && (b->class_word & 8) == 0) p = p->next;
    while (q != nullptr && is_kind20(q) && (a->class_word & 8) == 0) q = q->next;
    if (p == nullptr || q == nullptr) break;
    if (p->offset != q->offset) {
      field_reason("offsets", p);
      return false;
    }
    if (cmp_scoped_names_ref(nullptr, p->name, q->name) != 0) {
      reason("class/struct/union field names do not match: " + member_text(p->name) + " vs " +
             member_text(q->name));
      return false;
    }
    if (p->properties != q->properties) {
      field_reason("properties", p);
      return false;
    }
    if (!check_refs(p->type, q->type, false, memo, depth)) {
      field_reason("types", p);
      return false;
    }
    p = p->next;
    q = q->next;
  }
  if (p != nullptr || q != nullptr) {
    reason("class/struct/union types have different numbers of fields/bases");
    return false;
  }
  return true;
}

bool compare_structure(type_record* a, type_record* b, Memo& memo, int depth) {
  const std::uint8_t kind = a->kind();
  if (kind != b->kind()) {
    reason("different composite type kinds");
    return false;
  }
  // The marks tell check_refs that a record is already being compared further up. For a struct
  // whose member points to the struct itself, the inner visit finds both records marked and takes
  // them as equal, which ends the recursion.
  const std::uint32_t saved_a = a->kind_word;
  const std::uint32_t saved_b = b->kind_word;
  a->kind_word |= kKindCompareLeft;
  b->kind_word |= kKindCompareRight;
  // The cases set ok instead of returning, because both kind words must be restored at the end. A
  // mark left behind would make later comparisons of the record match too early.
  bool ok = true;
  switch (kind) {
    case kTypePointer:
      ok = check_refs(a->first, b->first, false, memo, depth);
      break;
    case kTypeArray:
      // A size or element count of 0 means unknown and matches any value, so int a[] is compatible
      // with int a[10]. The element types must match in either case.
      if (a->size != 0 && b->size != 0 && a->size != b->size) {
        reason("array types have different sizes");
        ok = false;
      } else if (a->elements != 0 && b->elements != 0 && a->elements != b->elements) {
        reason("array types have different numbers of elements");
        ok = false;
      } else if (!check_refs(a->first, b->first, false, memo, depth)) {
        reason("array types have different element types");
        ok = false;
      }
      break;
    case kTypeBits:
      if (a->width != b->width) {
        reason("bitfields have different widths");
        ok = false;
      } else if (a->displacement != b->displacement) {
        reason("bitfields have different displacements");
        ok = false;
      } else if (!check_refs(a->first, b->first, false, memo, depth)) {
        reason("bitfields have different types");
        ok = false;
      }
      break;
    case kTypeFunction1:
      ok = compare_functions(a, b, memo, depth);
      break;
    case kTypeAttribute:
    case kTypeAttribute1:
      ok = a->attribute_word == b->attribute_word && check_refs(a->first, b->first, false, memo, depth);
      break;
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
      ok = compare_wrappers(a, b, memo, depth);
      break;
    case kTypePtrToMember:
      if (!check_refs(a->first, b->first, false, memo, depth)) {
        reason("ptr to member types point to different types");
        ok = false;
      } else if (!check_refs(a->second, b->second, false, memo, depth)) {
        reason("ptr to members into different classes");
        ok = false;
      }
      break;
    case kTypeEnum1:
      // Tag and underlying type decide; the enumerators are not compared.
      if (cmp_scoped_names_ref(nullptr, a->name, b->name) != 0) {
        reason("enum types have different tags");
        ok = false;
      } else if (!check_refs(a->first, b->first, false, memo, depth)) {
        reason("enum types have different underlying types");
        ok = false;
      }
      break;
    case kTypeStructUnion:
      ok = compare_structs(a, b, memo, depth);
      break;
    default:
      // The kinds are known to be equal, so the memory that such a pointer kind implies agrees
      // already and only the target is left to compare.
      if ((kind >= kTypeDptr0 && kind <= kTypeCptr3) || (kind >= kTypeCptr4 && kind <= kTypeCptr7)) {
        ok = check_refs(a->first, b->first, false, memo, depth);
        break;
      }
      internal_error_diag("Unknown Sub_tag (2)");
  }
  // Whole words are put back rather than the mark bits cleared, since an outer level may have
  // marked one of the two records before this call.
  a->kind_word = saved_a;
  b->kind_word = saved_b;
  return ok;
}

// The recursive core: typedefs are peeled off, basic codes are settled here, and records go to
// compare_structure, which calls back for the types they refer to. Only that step raises depth.
bool check_refs(const type_ref& left, const type_ref& right, bool lax, Memo& memo, int depth) {
  if (depth > kTypeNestingLimit) corrupt_input_file("Type nesting too deep");
  const type_ref* l = follow_typedefs(&left);
  const type_ref* r = follow_typedefs(&right);
  const type_env& env = global_scope().env;
  if (l->code < kTypeRecordCode) {
    if (r->code == l->code) return true;
    const std::int32_t ml = map_generic_int_type(env, l->code);
    const std::int32_t mr = r->code < kTypeRecordCode ? map_generic_int_type(env, r->code) : r->code;
    if (ml == mr) return true;
    // For K&R parameters the mapped codes 5 and 6 are interchangeable, and so are 7 and 8, but 5
    // against 7 still fails. Calls further down pass lax as false, so a pointer to 5 does not
    // match a pointer to 6.
    if (lax && ((ml == 5 || ml == 6) && (mr == 5 || mr == 6))) return true;
    if (lax && ((ml == 7 || ml == 8) && (mr == 7 || mr == 8))) return true;
    reason("different basic types");
    return false;
  }
  if (r->code < kTypeRecordCode) {
    reason("different types");
    return false;
  }
  type_record* a = l->record;
  type_record* b = r->record;
  // Types unified with the global tables share one record, which makes this the quick way out.
  if (a == b) return true;
  if ((a->kind_word & (kKindCompareLeft | kKindCompareRight)) != 0 &&
      (b->kind_word & (kKindCompareLeft | kKindCompareRight)) != 0) {
    return true;
  }
  const auto key = std::make_pair(l, r);
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  const bool result = compare_structure(a, b, memo, depth + 1);
  memo[key] = result;
  if (result) return true;
  // A typedef of an anonymous enumeration matches a typedef of the same
  // name whose enumeration is tagged with that name.
  if (left.code == kTypeRecordCode && right.code == kTypeRecordCode &&
      left.record->kind() == kTypeTypedef && right.record->kind() == kTypeTypedef &&
      cmp_scoped_names_ref(nullptr, left.record->name, right.record->name) == 0 &&
      a->kind() == kTypeEnum1 && b->kind() == kTypeEnum1 &&
      is_anonymous_name(a->name) != is_anonymous_name(b->name)) {
    // Exactly one of the enumerations is anonymous here. "typedef enum {A} color" and "typedef
    // enum color {A} color" fail on their tags, but match because the tag equals the typedef name.
    // That name comes from left, as a and b are already past the typedefs.
    const type_record* named = is_anonymous_name(a->name) ? b : a;
    return cmp_scoped_names_ref(nullptr, named->name, left.record->name) == 0;
  }
  return false;
}

}  // namespace

// Basic types are mapped with the environment of the global scope, whichever scope the caller
// passes.
bool compare_types(name_scope*, const type_ref& left, const type_ref& right) {
  Memo memo;
  return check_refs(left, right, false, memo, 0);
}

bool types_equal(type_record* left, type_record* right) {
  return compare_types(&global_scope(), type_ref{left, kTypeRecordCode}, type_ref{right, kTypeRecordCode});
}

}  // namespace linker
