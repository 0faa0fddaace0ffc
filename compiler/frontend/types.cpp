// Type descriptors: the simple-type table, derived nodes and how they hang
// together, the per-declaration copies of typedef'd types, and the
// comparison that decides whether two declarations of one name agree.
#include <cstring>
#include <vector>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

DeclarationState& ds() { return run().declarations; }
CfeData& cfe() { return run().cfe; }

template <typename T>
T* make() {
  auto* p = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(p), 0, sizeof(T));
  return p;
}

bool is_pointer_kind(int kind) { return kind == kDefaultPointer || (kind >= 16 && kind <= 31); }

int pointer_size(int kind) {
  if (kind == kDefaultPointer) return ds().default_pointer_size;
  if (kind >= 16 && kind <= 23) return cfe().dptr_size[kind - 16];
  return cfe().cptr_size[kind - 24];
}

FunctionDescriptor* new_descriptor(const Type* outer) {
  auto* d = make<FunctionDescriptor>();
  d->auto_size = -1;
  d->parameter_size = -1;
  d->begin_file = d->end_file = run().source.file_number;
  d->hidden_return = ds().hidden_return;
  if (cfe().flist_banking != 0) d->flags = 0x80;
  d->code_memory = outer != nullptr && outer->kind >= 24 && outer->kind <= 31 ? ptr_to_attr_M30(outer->kind)
                                                                              : cfe().attr_code_default;
  return d;
}

int recover(int n) {
  report_error_M00(n);
  skip_to_sync_M00(1);
  return 0;
}

int incompatible(bool soft) {
  if (soft) {
    report_warning_M00(26);
    return 0;
  }
  report_error_M00(136);
  return 1;
}

// Which parameter lists a merge compares, and whether the earlier
// descriptor becomes prototyped once they agree.
struct MergePlan {
  bool compare = false;
  ParameterNode* earlier = nullptr;
  ParameterNode* later = nullptr;
  bool prototype_earlier = false;
  bool soft = false;  // two old-style lists under -g: warnings only
};

// The checks of a merge that come before the parameter lists.
int merge_head(FunctionDescriptor* e, FunctionDescriptor* l, MergePlan& plan) {
  const CfeData& c = cfe();
  if ((e->flags & 0x601c) != (l->flags & 0x601c)) return incompatible(false);
  const std::uint32_t later_keywords = l->flags & 0xff00000;
  int keyword_rule = 3;
  if (run().behaviour.check_function_fdeffs != nullptr) {
    std::uint32_t earlier_keywords = e->flags & 0xff00000;
    keyword_rule = run().behaviour.check_function_fdeffs(&earlier_keywords, later_keywords);
    if (keyword_rule == 1) return incompatible(false);
    if (keyword_rule == 2) e->flags = (e->flags & ~0xff00000u) | (earlier_keywords & 0xff00000u);
    else if (keyword_rule != 3)
      report_internal_error_M00("compare_tail - M13", "Funny check_function_fdeffs return", keyword_rule, 0);
  }
  if (keyword_rule == 3 && (later_keywords & ~(e->flags & 0xff00000))) return incompatible(false);
  if (e->code_memory != l->code_memory) {
    if (l->code_memory == static_cast<std::uint32_t>(c.attr_code_default)) l->code_memory = e->code_memory;
    else return incompatible(false);
  }
  auto has_text = [](const char* t) { return t != nullptr && std::strcmp(t, "xxx") != 0; };
  if (c.interrupt_func_option != -1 || has_text(c.trap_keyword)) {
    if (has_text(c.using_option) && (l->flags & 0x40)) {
      if (!(e->flags & 0x40)) {
        e->flags |= 0x40;
        e->bank = l->bank;
      } else if (e->bank != l->bank) {
        return incompatible(false);
      }
    }
    if (l->flags & 0x28) {
      if (!(e->flags & 0x28)) {
        e->flags |= 0x20;
        e->vector = l->vector;
      } else if (e->vector != l->vector) {
        return incompatible(false);
      }
    }
  }
  const bool e_proto = (e->flags & 0x2) != 0, l_proto = (l->flags & 0x2) != 0;
  if (e_proto && l_proto) {
    plan = MergePlan{true, e->parameters, l->parameters, false, false};
  } else if (e_proto) {
    l->flags |= 0x2;
    if (l->parameters != nullptr) plan = MergePlan{true, e->parameters, l->parameters, false, false};
  } else if (l_proto) {
    plan = MergePlan{e->call_arguments != nullptr, e->call_arguments, l->parameters, true, false};
  } else if (c.global_typecheck) {
    ParameterNode* earlier = e->parameters != nullptr ? e->parameters : e->call_arguments;
    if (earlier != nullptr && l->parameters != nullptr) plan = MergePlan{true, earlier, l->parameters, false, true};
  }
  return 0;
}

// The rest of a merge, once the parameter lists agree.
void merge_tail(FunctionDescriptor* e, FunctionDescriptor* l, bool prototype_earlier) {
  if (prototype_earlier) e->flags |= 0x2;
  if (e->flags & 0x2) l->parameters = e->parameters;
  if (e->parameters == nullptr) e->parameters = l->parameters;
  if (l->flags & 0x2) e->flags |= 0x2;
  if (ds().typedef_functions.count(e) != 0) *e = *l;
}

// The work a comparison still has after the chain it walks: the rest of a
// parameter list, or the end of a merge and then the return types. Kept on
// a stack of its own, so that types nested in parameter types to any depth
// do not nest calls.
struct PendingCompare {
  enum Kind : std::uint8_t { kParameters, kMergeTail } kind;
  ParameterNode* earlier;
  ParameterNode* later;
  FunctionDescriptor* e;
  FunctionDescriptor* l;
  bool prototype_earlier;
  bool soft;
};

// Walks one pair of chains; a function node leaves its parameter lists,
// the end of its merge and its return types on the stack.
int compare_chain(Type* a, Type* b, bool soft, std::vector<PendingCompare>& pending) {
  while (a != b) {
    if (a == nullptr || b == nullptr) return incompatible(soft);
    if (a->kind == kErrorType || b->kind == kErrorType) return 0;
    if (a->kind != b->kind) {
      if (!soft) return incompatible(false);
      if (kr_promote(a) != kr_promote(b)) report_warning_M00(26);
      return 0;
    }
    switch (a->kind) {
      case kUnion:
      case kStruct:
        return a->next == b->next && a->next != nullptr ? 0 : incompatible(soft);
      case kArray: {
        DimensionRecord* da = dimension(a);
        DimensionRecord* db = dimension(b);
        if (da->count != 0 && db->count != 0 && da->count != db->count) {
          if (incompatible(soft)) return 1;
        } else if (da->count == 0 && db->count != 0) {
          da->count = db->count;
          a->word = b->word;
        }
        a = da->element;
        b = db->element;
        continue;
      }
      case kQualifier:
        if (a->word != b->word && incompatible(soft)) return 1;
        a = next_type(a);
        b = next_type(b);
        continue;
      case kFunction: {
        FunctionDescriptor* e = descriptor(a);
        FunctionDescriptor* l = descriptor(b);
        MergePlan plan;
        if (merge_head(e, l, plan) != 0) return 1;
        pending.push_back(
            PendingCompare{PendingCompare::kMergeTail, nullptr, nullptr, e, l, plan.prototype_earlier, false});
        if (plan.compare)
          pending.push_back(
              PendingCompare{PendingCompare::kParameters, plan.earlier, plan.later, nullptr, nullptr, false, plan.soft});
        return 0;
      }
      default:
        if (!is_pointer_kind(a->kind)) report_internal_error_M00("compare_tail", "no such case", a->kind, 0);
        if (pointer_size(a->kind) == 0) report_internal_error_M00("compare_tail", "no such case", a->kind, 0);
        a = next_type(a);
        b = next_type(b);
        continue;
    }
  }
  return 0;
}

}  // namespace

bool is_volatile_type(const Type* t) {
  while (t != nullptr) {
    switch (t->kind) {
      case kQualifier:
        if ((t->word & 0x4) != 0) return true;
        t = next_type(t);
        break;
      case kArray: t = dimension(t)->element; break;
      case kBitField:
        if (field(t)->is_volatile) return true;
        t = field(t)->base;
        break;
      case kStruct: case kUnion:
        for (const MemberRecord* m = members(t); m != nullptr; m = m->next)
          if (is_volatile_type(m->type)) return true;
        return false;
      default: return false;
    }
  }
  return false;
}

bool points_to_volatile(const Type* t) {
  while (t != nullptr && (t->kind == kQualifier || t->kind == kArray))
    t = t->kind == kArray ? dimension(t)->element : next_type(t);
  return t != nullptr && t->kind >= 16 && t->kind <= 31 && is_volatile_type(next_type(t));
}

Type* simple_type(int kind) { return &ds().simple[kind]; }
Type* plain_char_type() { return simple_type(cfe().plain_char_signed ? kChar : kUChar); }

Type* new_type(int kind, void* next, std::uint32_t word) {
  Type* t = make<Type>();
  *t = Type{kind, next, word};
  return t;
}

int attr_to_ptr_parst_M30(std::uint32_t attribute) {
  const int n = static_cast<int>((attribute >> 4) & 0xf);
  if ((attribute & 0x300) == 0x200) return 23 + n;
  return 15 + n;
}

int attr_to_ptr_size_M30(std::uint32_t attribute) { return pointer_size(attr_to_ptr_parst_M30(attribute)); }

std::uint32_t ptr_to_attr_M30(int kind) {
  if (kind >= 24 && kind <= 31) return 0x200 | static_cast<std::uint32_t>(kind - 23) << 4;
  if (kind >= 16 && kind <= 23) return 0x100 | static_cast<std::uint32_t>(kind - 15) << 4;
  return static_cast<std::uint32_t>(cfe().attr_ptr_default);
}

void init_simple_types() {
  DeclarationState& d = ds();
  const CfeData& c = cfe();
  for (int k = 0; k < kSimpleTypes; ++k) d.simple[k] = Type{k, nullptr, 0};
  auto set = [&](int k, int size) { d.simple[k].word = static_cast<std::uint32_t>(size); };
  set(1, c.char_size), set(2, c.char_size), set(3, c.short_size), set(4, c.short_size);
  set(5, c.long_size), set(6, c.long_size), set(8, c.float_size), set(9, c.double_size);
  set(10, c.ldouble_size), set(11, c.int_size), set(12, c.int_size), set(13, c.int_size);
  d.simple[kErrorType].next = &d.simple[kErrorType];
  for (int i = 0; i < 8; ++i) set(16 + i, c.dptr_size[i]), set(24 + i, c.cptr_size[i]);
}

void init_types_M11() {
  DeclarationState& d = ds();
  CfeData& c = cfe();
  d.implicit_return = new_type(kQualifier, simple_type(kInt), static_cast<std::uint32_t>(c.attr_dyn_data_default));
  if (c.attr_const_data_default == 0) c.attr_const_data_default = c.attr_stat_data_default;
  if (c.attr_custom_data_default == 0) c.attr_custom_data_default = c.attr_stat_data_default;
  if (c.attr_custom_const_default == 0) c.attr_custom_const_default = c.attr_const_data_default;
  d.default_data_pointer = attr_to_ptr_parst_M30(static_cast<std::uint32_t>(c.attr_ptr_default));
  d.default_pointer_size = cfe().dptr_size[d.default_data_pointer - 16];
  d.simple[kDefaultPointer].word = static_cast<std::uint32_t>(d.default_pointer_size);
  d.default_code_pointer = attr_to_ptr_parst_M30(static_cast<std::uint32_t>(c.attr_code_default));
  d.default_code_size = pointer_size(d.default_code_pointer);
  d.hidden_return_type = plain_char_type();
  if (run().behaviour.hidden_return_type != nullptr) {
    int kind = 0, parst = 0;
    const int yes = run().behaviour.hidden_return_type(&kind, &parst);
    if (parst < 1 || parst > 6) report_internal_error_M00("init_types_M11", "Erroneous simple_type", parst, 0);
    if (yes) {
      if (kind < 16 || kind > 23) report_internal_error_M00("init_types_M11", "Erroneous pointer_type", kind, 0);
      d.hidden_return_type = new_type(kind, simple_type(parst), static_cast<std::uint32_t>(pointer_size(kind)));
    } else {
      d.hidden_return_type = simple_type(parst);
    }
  }
  if (c.attr_const_data_default > c.attr_ptr_default || c.attr_dyn_data_default > c.attr_ptr_default ||
      c.attr_stat_data_default > c.attr_ptr_default) {
    // The target may accept a default memory its default pointer cannot
    // reach, with a warning.
    if (run().behaviour.memory_configuration == nullptr || run().behaviour.memory_configuration() == 0)
      report_internal_error_M00("init_types_M11", "invalid memory model", 0, 0);
    c.msg_text = "Dangerous configuration";
    report_warning_M00(52);
  }
  auto* hidden = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
  std::memset(static_cast<void*>(hidden), 0, sizeof(Am));
  hidden->scope_level = 1;
  hidden->segment = 35;
  hidden->storage_class = kAuto;
  hidden->type = d.hidden_return_type;
  d.dummy_name = lookup_symbol("$dummy_name$");
  hidden->name = d.dummy_name;
  d.hidden_return = hidden;
}

Type* create_type_M12(Type* outer, int kind) {
  Type* t = nullptr;
  if (is_pointer_kind(kind)) {
    t = new_type(kind, nullptr, static_cast<std::uint32_t>(pointer_size(kind)));
  } else if (kind == kArray) {
    t = new_type(kind, make<DimensionRecord>(), 0);
  } else if (kind == kBitField) {
    t = new_type(kind, make<FieldRecord>(), 0);
  } else if (kind == kFunction) {
    t = new_type(kind, new_descriptor(outer), 0);
    if (outer == nullptr) {
      descriptor(t)->return_type = ds().implicit_return;
      return t;
    }
  } else {
    report_internal_error_M00("create_type_M12", "no such case", kind, 0);
  }
  if (outer == nullptr) return t;
  return connect_type_M11(outer, t) != nullptr ? t : nullptr;
}

Type* connect_type_M11(Type* outer, Type* inner) {
  Type* bare = unqualified_type(inner);
  // Bit and sfr objects are never reached through another type.
  if ((cfe().bit_sfr_flags & 7) && inner->kind == kQualifier && (inner->word & 0xc000)) return recover(153), nullptr;
  if (outer->kind >= 16 && outer->kind <= 23 && bare->kind == kFunction) {
    outer->kind = ds().default_code_pointer;
    outer->word = static_cast<std::uint32_t>(ds().default_code_size);
  }
  if (outer->kind >= 24 && outer->kind <= 31) {
    if (bare->kind != kFunction && bare->kind != kErrorType) return recover(144), nullptr;
    if (bare->kind == kFunction && run().behaviour.code_pointer_check != nullptr &&
        run().behaviour.code_pointer_check(outer, bare) == 0)
      return recover(145), nullptr;
    outer->next = inner;
    return inner;
  }
  switch (outer->kind) {
    case kFunction: {
      if (bare->kind == kFunction) return recover(63), nullptr;
      if (bare->kind == kArray) return recover(59), nullptr;
      FunctionDescriptor* d = descriptor(outer);
      if (inner->kind == kQualifier) {
        if (inner->word & 0x6) {
          report_warning_M00(30);
          inner->word &= ~0x6u;
        }
        d->return_type = inner->word == 0 ? new_type(kQualifier, inner->next, cfe().attr_dyn_data_default) : inner;
      } else {
        d->return_type = new_type(kQualifier, inner, static_cast<std::uint32_t>(cfe().attr_dyn_data_default));
      }
      return inner;
    }
    case kArray:
      if (bare->kind == kFunction) return recover(56), nullptr;
      if ((bare->kind == kStruct || bare->kind == kUnion) && bare->word == 0) {
        const TagRecord* tag = tag_of_type(bare);
        if (tag == nullptr) report_internal_error_M00("connect_type_M11", "tag not found", 0, 0);
        cfe().msg_text = tag->name;
        return recover(67), nullptr;
      }
      dimension(outer)->element = inner;
      return inner;
    default:
      outer->next = inner;
      return inner;
  }
}

Type* copy_descr_M11(Type* type) {
  Type* bare = unqualified_type(type);
  if (bare->kind == kArray) {
    if (dimension(bare)->count != 0) report_internal_error_M00("copy_descr_M11", "array has dim", 0, 0);
    auto* record = make<DimensionRecord>();
    *record = DimensionRecord{0, dimension(bare)->element};
    Type* copy = new_type(kArray, record, 0);
    return type->kind == kQualifier ? new_type(kQualifier, copy, type->word) : copy;
  }
  if (type->kind != kFunction) report_internal_error_M00("copy_descr_M11", "function not easy", 0, 0);
  const FunctionDescriptor* d = descriptor(type);
  if (d->call_arguments != nullptr || d->locals != nullptr)
    report_internal_error_M00("copy_function_descr - M11", "descr used", 0, 0);
  auto* copy = make<FunctionDescriptor>();
  *copy = *d;
  return new_type(kFunction, copy, 0);
}

void set_array_sizes(Type* node, int count) {
  // The chain's first count arrays, sized from the innermost out; a long
  // run of [] is walked, not recursed.
  std::vector<Type*> arrays;
  for (int i = 0; i < count; ++i) {
    while (node != nullptr && node->kind != kArray) {
      if (node->kind == kFunction) node = unqualified_type(descriptor(node)->return_type);
      else if (is_pointer_kind(node->kind) || node->kind == kQualifier) node = next_type(node);
      else node = nullptr;
    }
    if (node == nullptr) break;
    arrays.push_back(node);
    node = dimension(node)->element;
  }
  bool oversized = false;
  for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) {
    DimensionRecord* d = dimension(*it);
    const std::uint32_t element = type_size(d->element);
    if (element == 0) {
      report_error_M00(57);
      continue;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(static_cast<std::uint32_t>(d->count)) * element;
    if (size > kMaxObjectSize) {
      // One error for the declarator; the outer dimensions count as 1.
      if (!oversized) report_error_M00(40);
      oversized = true;
      d->count = 1;
    }
    (*it)->word = static_cast<std::uint32_t>(d->count) * element;
  }
}

bool is_const_object(const Type* type) {
  if (type->kind == kQualifier) return (type->word & 0x2) != 0;
  while (type->kind == kArray) {
    type = dimension(type)->element;
    if (type == nullptr) return false;
    if (type->kind == kQualifier) return (type->word & 0x2) != 0;
  }
  return false;
}

std::uint32_t cv_qualifiers(const Type* type) {
  std::uint32_t bits = 0;
  for (const Type* t = type; t != nullptr;) {
    if (t->kind == kQualifier) {
      bits |= t->word & 0x6;
      t = next_type(t);
    } else if (t->kind == kArray) {
      t = dimension(t)->element;
    } else {
      break;
    }
  }
  return bits;
}

Type* copy_leading_arrays(Type* type, Type** last) {
  // The arrays are walked, not recursed: a long run of [] stays cheap.
  Type* head = nullptr;
  Type* tail = nullptr;
  for (Type* t = type; t->kind == kArray; t = dimension(tail)->element) {
    auto* record = make<DimensionRecord>();
    *record = *dimension(t);
    Type* copy = new_type(kArray, record, t->word);
    if (tail != nullptr) dimension(tail)->element = copy;
    else head = copy;
    tail = copy;
  }
  *last = tail;
  return head;
}

Type* add_cv_qualifiers(Type* type, std::uint32_t bits) {
  bits &= 0x6;
  if (bits == 0 || (cv_qualifiers(type) & bits) == bits) return type;
  // A qualifier of the memory alone may stand in front of an array: it
  // stays in front of the copy.
  Type* front = nullptr;
  Type* t = type;
  if (t->kind == kQualifier && next_type(t)->kind == kArray) {
    front = t;
    t = next_type(t);
  }
  if (t->kind != kArray) return new_type(kQualifier, unqualified_type(t), (t->kind == kQualifier ? t->word : 0) | bits);
  Type* tail = nullptr;
  Type* head = copy_leading_arrays(t, &tail);
  t = dimension(tail)->element;
  dimension(tail)->element =
      new_type(kQualifier, unqualified_type(t), (t->kind == kQualifier ? t->word : 0) | bits);
  return front != nullptr ? new_type(kQualifier, head, front->word) : head;
}

Type* rewrite_fpar(Type* type) {
  Type* bare = unqualified_type(type);
  const auto dyn = static_cast<std::uint32_t>(cfe().attr_dyn_data_default);
  if (bare->kind == kFunction) {
    const std::uint32_t memory = descriptor(bare)->code_memory;
    if (memory == 0) report_internal_error_M00("rewrite_fpar", "no function attribute", 0, 0);
    const int kind = attr_to_ptr_parst_M30(memory);
    return new_type(kQualifier, new_type(kind, bare, static_cast<std::uint32_t>(pointer_size(kind))), dyn);
  }
  if (bare->kind == kArray) {
    Type* p = new_type(ds().default_data_pointer, dimension(bare)->element,
                       static_cast<std::uint32_t>(ds().default_pointer_size));
    return new_type(kQualifier, p, dyn);
  }
  return type;
}

Type* kr_promote(Type* type) {
  switch (type->kind) {
    case kChar: case kUChar: case kShort: case kUShort: case kUInt: return simple_type(kInt);
    case kFloat: return simple_type(kDouble);
    default: return type;
  }
}

int compare_tail(Type* a, Type* b, bool soft) {
  std::vector<PendingCompare> pending;
  for (;;) {
    if (compare_chain(a, b, soft, pending) != 0) return 1;
    for (;;) {
      if (pending.empty()) return 0;
      const PendingCompare next = pending.back();
      pending.pop_back();
      if (next.kind == PendingCompare::kMergeTail) {
        // The return types are read after the merge, which may copy the
        // later descriptor over the earlier one.
        merge_tail(next.e, next.l, next.prototype_earlier);
        a = next.e->return_type;
        b = next.l->return_type;
        soft = false;
        break;
      }
      if (next.earlier == nullptr && next.later == nullptr) continue;
      if (next.earlier == nullptr || next.later == nullptr) {
        if (next.soft) {
          report_warning_M00(25);
          continue;
        }
        report_error_M00(91);
        return 1;
      }
      if (!next.soft && next.earlier->storage != next.later->storage) report_warning_M00(18);
      pending.push_back(PendingCompare{PendingCompare::kParameters, next.earlier->next, next.later->next, nullptr,
                                       nullptr, false, next.soft});
      a = next.earlier->type;
      b = next.later->type;
      // A register parameter's mark (warned of above) is no part of its
      // type: a prototype and a definition that differ only in it agree.
      if (a != nullptr && b != nullptr && a->kind == kQualifier && b->kind == kQualifier &&
          ((a->word ^ b->word) & ~0x1u) == 0) {
        a = next_type(a);
        b = next_type(b);
      }
      soft = next.soft;
      break;
    }
  }
}

TagEntry* find_tag_entry(SymbolNode* node) {
  auto [it, fresh] = ds().tag_index.try_emplace(std::string_view(node->name), nullptr);
  if (fresh) {
    it->second = make<TagEntry>();
    it->second->node = node;
  }
  return it->second;
}

Type* new_tag(TagEntry* entry, int kind) {
  DeclarationState& d = ds();
  if (d.block_level > 0) save_binding(nullptr, entry, 1);
  auto* tag = make<TagRecord>();
  tag->level = d.block_level;
  tag->name = entry->node->name;
  tag->type = new_type(kind, nullptr, 0);
  if (d.last_tag != nullptr) d.last_tag->next = tag;
  else d.first_tag = tag;
  d.last_tag = tag;
  d.tag_of.emplace(tag->type, tag);
  entry->tag = tag;
  return tag->type;
}

const TagRecord* tag_of_type(const Type* type) {
  const auto it = ds().tag_of.find(type);
  return it != ds().tag_of.end() ? it->second : nullptr;
}

}  // namespace compiler
