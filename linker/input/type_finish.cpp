// The end of a module's type records: its environment is merged into the
// global one, its records are brought into the normal form, and every
// record and name is unified with the global tables.
#include <algorithm>

#include "linker/driver/internal_error.h"
#include "linker/input/record_loop.h"
#include "linker/input/type_identity.h"
#include "linker/input/type_model.h"

namespace linker {
namespace {

// Two ranges are tested because the code pointer kinds 4 to 7 do not directly follow the others.
bool is_old_pointer(std::uint8_t kind) {
  return (kind >= kTypeDptr0 && kind <= kTypeCptr3) || (kind >= kTypeCptr4 && kind <= kTypeCptr7);
}

// The first module that defines an entry wins and later modules only fill gaps, so the result
// depends on the order in which modules are finished.
void merge_env(type_env& global, const type_env& module) {
  for (std::size_t i = 0; i < module.memories.size(); ++i) {
    if (!module.has_memory(static_cast<std::uint32_t>(i)) || global.has_memory(static_cast<std::uint32_t>(i))) continue;
    if (global.memories.size() <= i) global.memories.resize(i + 1);
    global.memories[i] = module.memories[i];
  }
  for (std::size_t g = 0; g < module.attribute_names.size(); ++g) {
    if (global.attribute_names.size() <= g) global.attribute_names.resize(g + 1);
    for (std::size_t b = 0; b < module.attribute_names[g].size(); ++b) {
      // An entry without a name is a hole. It is not copied, and one in the global table may still
      // be filled by a later module.
      if (module.attribute_names[g][b].name == nullptr) continue;
      auto& group = global.attribute_names[g];
      if (group.size() <= b) group.resize(b + 1);
      if (group[b].name == nullptr) group[b] = module.attribute_names[g][b];
    }
  }
  for (int i = 0; i < 5; ++i) {
    // 255 marks a default pointer as not yet set, as 0 does for the sizes below.
    if (global.default_pointers[i] == 255) global.default_pointers[i] = module.default_pointers[i];
  }
  for (int i = 0; i < 100; ++i) {
    if (global.sizes[i] == 0) global.sizes[i] = module.sizes[i];
  }
  // Once bit 0 is set in the global flags they stay as they are; until then each module replaces
  // them.
  if ((global.plain_char_flags & 1) == 0) global.plain_char_flags = module.plain_char_flags;
}

// For an empty list the result is kFirstTypeIndex - 1, just below the first type index.
std::uint32_t highest_index(const module_types& types) {
  std::uint32_t highest = kFirstTypeIndex - 1;
  for (const type_record* r = types.first; r != nullptr; r = r->next) highest = std::max(highest, r->index);
  return highest;
}

// The sign is tested before the cast, because -1 would become 255, the value
// apply_memory_properties takes as no memory.
std::uint8_t memory_index_or_fail(std::uint32_t word) {
  const int index = memory_index_of_code(word);
  if (index < 0) internal_error_diag("Unknown Attr (1)");
  return static_cast<std::uint8_t>(index);
}

// Every function becomes a function wrapper around a clone of itself.
void wrap_functions(module_types& types, std::uint32_t& counter) {
  // Clones go to the end of the list, and the walk stops at the first of them. Without that stop
  // each cloned function would be wrapped in turn and the loop would never end.
  type_record* stop = nullptr;
  for (type_record* r = types.first; r != nullptr && r != stop; r = r->next) {
    if (r->kind() != kTypeFunction1) continue;
    const type_record* before_last = types.last;
    // The clone takes over the function while r becomes its wrapper under the old index.
    // References to that index therefore reach the wrapper without being changed.
    type_record* clone = append_clone(types, counter, r);
    if (stop == nullptr) stop = clone;
    (void)before_last;
    const std::uint32_t word = r->attribute_word;
    // Moves the function_kind bits to their places in the qualifiers, which
    // apply_memory_properties reverses: 0x11 becomes 0x9 here and 0x11 again there.
    std::uint32_t qualifiers = (r->function_kind & 1) != 0 ? 0x8 : 0;
    if ((r->function_kind & 0x04) != 0) qualifiers |= 0x4;
    if ((r->function_kind & 0x08) != 0) qualifiers |= 0x2;
    if ((r->function_kind & 0x10) != 0) qualifiers |= 0x1;
    const parameter_node* last = nullptr;
    for (const parameter_node* p = r->parameters; p != nullptr; p = p->next) last = p;
    if (last != nullptr && last->type.code == 13) qualifiers |= 0x10;
    // The record keeps its parameter nodes' storage only through the clone.
    for (parameter_node* p = r->parameters; p != nullptr;) {
      parameter_node* next = p->next;
      types.scope->free_parameters.push_back(p);
      p = next;
    }
    // The reset below wipes the whole record, so its link, index and table number are saved first;
    // without them the list would break and the record would lose its identity.
    type_record* link = r->next;
    const std::uint32_t index = r->index;
    const std::uint32_t table = r->table_number;
    *r = type_record();
    r->next = link;
    r->index = index;
    r->table_number = table;
    r->module_copy = true;
    r->kind_word = kTypeFuncAttribute;
    r->kind_as_read = kTypeFuncAttribute;
    r->attribute_word = word;
    r->memory_index = memory_index_or_fail(word);
    r->qualifiers = qualifiers;
    // New links are written as an index with a null record; settle_ref turns them into record
    // pointers later.
    r->first = type_ref{nullptr, static_cast<std::int32_t>(clone->index)};
  }
}

void convert_attributes(module_types& types) {
  for (type_record* r = types.first; r != nullptr; r = r->next) {
    const std::uint8_t kind = r->kind();
    if (kind != kTypeAttribute && kind != kTypeAttribute1) continue;
    // Only a type index is looked up. With a smaller code inner stays null and the record becomes
    // a data wrapper.
    type_record* inner = r->first.code >= kFirstTypeIndex ? ref_record(r->first, &types) : nullptr;
    const std::uint8_t inner_kind = inner != nullptr ? inner->kind() : 0;
    const bool function = inner_kind == kTypeFunction1 || inner_kind == kTypeFuncAttribute;
    r->kind_word = function ? kTypeFuncAttribute : kTypeDataAttribute;
    // A wrapper around a wrapper is folded into one: the outer record takes the inner fields and
    // then refers to what the inner one referred to.
    if (inner_kind == kTypeDataAttribute || inner_kind == kTypeFuncAttribute) {
      r->memory_index = inner->memory_index;
      r->target_bits = inner->target_bits;
      r->qualifiers = inner->qualifiers;
      r->first = inner->first;
    }
    r->attribute_word_form = true;
    // The record's own attribute word decides the memory, over the index just taken from an inner
    // wrapper.
    r->memory_index = memory_index_or_fail(r->attribute_word);
    if (!function) {
      // Bits 0x2 and 0x4 of the attribute word become qualifiers 0x1 and 0x2, added to those of an
      // inner wrapper: a word of 0x6 gives 0x3.
      std::uint32_t low = r->qualifiers & 0xFF;
      if ((r->attribute_word & 0x2) != 0) low |= 0x1;
      if ((r->attribute_word & 0x4) != 0) low |= 0x2;
      r->qualifiers = low;
    }
  }
}

// A pointer kind that implies a memory becomes a plain pointer to a wrapper that carries the
// memory index.
void convert_old_pointers(module_types& types, std::uint32_t& counter) {
  type_record* stop = nullptr;
  for (type_record* r = types.first; r != nullptr && r != stop; r = r->next) {
    const std::uint8_t kind = r->kind();
    if (!is_old_pointer(kind)) continue;
    // Memory indexes below 8 are data and those from 8 are code: kTypeCptr0 gives 8 and kTypeCptr4
    // gives 12.
    std::uint8_t m = 0;
    if (kind <= 30) {
      m = static_cast<std::uint8_t>(kind - kTypeDptr0);
    } else if (kind <= kTypeCptr3) {
      m = static_cast<std::uint8_t>(8 + kind - kTypeCptr0);
    } else {
      m = static_cast<std::uint8_t>(12 + kind - kTypeCptr4);
    }
    type_record* target = r->first.code >= kFirstTypeIndex ? ref_record(r->first, &types) : nullptr;
    const bool wrapper = target != nullptr &&
                         (target->kind() == kTypeDataAttribute || target->kind() == kTypeFuncAttribute);
    // An existing wrapper is cloned, not changed, because other records may refer to it and must
    // keep their own memory.
    type_record* w = append_clone(types, counter, wrapper ? target : nullptr);
    if (stop == nullptr) stop = w;
    if (!wrapper) {
      w->first = r->first;
      w->attribute_word = 0;
    }
    w->kind_word = m < 8 ? kTypeDataAttribute : kTypeFuncAttribute;
    w->kind_as_read = static_cast<std::uint8_t>(w->kind_word);
    w->memory_index = m;
    // Bits 4 to 9 hold the memory code; the other attribute bits of a cloned wrapper survive.
    w->attribute_word = (w->attribute_word & ~0x3F0u) | memory_code_of_index(m);
    r->kind_word = kTypePointer;
    r->first = type_ref{nullptr, static_cast<std::int32_t>(w->index)};
  }
}

void check_kinds(const module_types& types) {
  for (const type_record* r = types.first; r != nullptr; r = r->next) {
    const std::uint8_t kind = r->kind();
    if (kind < 15 || kind > 52 || kind == 22 || (kind >= 45 && kind <= 48)) {
      internal_error_diag("Unknown Sub_tag (3)");
    }
  }
}

// Looks through function wrappers and typedefs only. Any other kind on the way, or a chain longer
// than the nesting limit, is reported as a corrupt input file.
const type_record* function_under(type_ref ref, module_types& types) {
  for (int depth = 0; depth < kTypeNestingLimit; ++depth) {
    type_record* record = ref_record(ref, &types);
    if (record == nullptr) break;
    if (record->kind() == kTypeFunction1) return record;
    if (record->kind() != kTypeFuncAttribute && record->kind() != kTypeTypedef) break;
    ref = record->first;
  }
  corrupt_input_file("strange overload type");
}

void apply_memory_properties(module_types& types, std::uint32_t& counter) {
  check_kinds(types);
  type_record* stop = nullptr;
  for (type_record* r = types.first; r != nullptr && r != stop; r = r->next) {
    const std::uint8_t kind = r->kind();
    if (kind != kTypeDataAttribute && kind != kTypeFuncAttribute) continue;
    r->attribute_word = (r->attribute_word & ~0x3F0u) | memory_code_of_index(r->memory_index);
    // The properties come from the module's own environment. Each bit adds one attribute bit, so
    // properties 0x5 add 0x8400.
    if (r->memory_index != 255 && module_env(types).has_memory(r->memory_index)) {
      const std::uint32_t p = module_env(types).memories[r->memory_index].properties;
      if ((p & 0x1) != 0) r->attribute_word |= 0x8000;
      if ((p & 0x2) != 0) r->attribute_word |= 0x4000;
      if ((p & 0x4) != 0) r->attribute_word |= 0x400;
    }
    if (kind == kTypeDataAttribute) {
      if ((r->qualifiers & 0x1) != 0) r->attribute_word |= 0x2;
      if ((r->qualifiers & 0x2) != 0) r->attribute_word |= 0x4;
      continue;
    }
    // A function wrapper gets a second form: a clone of the function with the wrapper's qualifiers
    // merged into function_kind and its memory in attribute_word. It hangs on second, while first
    // still leads to the original function.
    const type_record* function = function_under(r->first, types);
    type_record* flat = append_clone(types, counter, function);
    if (stop == nullptr) stop = flat;
    if ((r->qualifiers & 0x1) != 0) flat->function_kind |= 0x10;
    if ((r->qualifiers & 0x2) != 0) flat->function_kind |= 0x08;
    if ((r->qualifiers & 0x4) != 0) flat->function_kind |= 0x04;
    if ((r->qualifiers & 0x8) != 0) flat->function_kind |= 0x01;
    flat->attribute_word = memory_code_of_index(r->memory_index);
    r->second = type_ref{nullptr, static_cast<std::int32_t>(flat->index)};
  }
}

// A reference to a module record or index now designates the unified
// global record.
void settle_ref(type_ref& ref, module_types& types) {
  if (ref.code < kTypeRecordCode) return;
  std::uint32_t index = 0;
  if (ref.code == kTypeRecordCode) {
    // A record that is not a module copy is global already and needs no change.
    if (!ref.record->module_copy) return;
    index = ref.record->index;
  } else {
    index = static_cast<std::uint32_t>(ref.code);
  }
  // The slot is held by reference, so the record read after unify_type_record is the one the
  // unification settled on.
  type_slot& slot = gimme_mod_type(types, index);
  if (!slot.unified) unify_type_record(types, slot.record);
  ref = type_ref{slot.record, kTypeRecordCode};
}

void settle_name(name_ref& ref, module_types& types) {
  if (!ref.is_unresolved()) return;
  hash_name_ref(ref, &types);
}

// Visits every place where a record refers to a type or a name. A new field of that sort has to be
// added here, or kept records could point at recycled ones.
void settle_record(type_record* r, module_types& types) {
  settle_ref(r->first, types);
  settle_ref(r->second, types);
  settle_ref(r->third, types);
  settle_name(r->name, types);
  for (parameter_node* p = r->parameters; p != nullptr; p = p->next) settle_ref(p->type, types);
  for (member_node* m = r->members; m != nullptr; m = m->next) {
    settle_ref(m->type, types);
    settle_name(m->name, types);
  }
  for (enumerator& e : r->enumerators) settle_name(e.name, types);
}

}  // namespace

void finish_module_types(module_types& types, bool convert_flag) {
  if (types.finished) return;
  types.finished = true;
  name_scope& scope = *types.scope;
  merge_env(scope.env, module_env(types));
  scope.types_created = true;

  // One counter runs through all the steps that append records, so it has to start above every
  // index in use.
  std::uint32_t counter = highest_index(types);
  // The order matters: convert_attributes looks for the wrappers that wrap_functions makes, and
  // convert_old_pointers clones the wrappers that both leave behind.
  if (types.version <= 6) {
    wrap_functions(types, counter);
    convert_attributes(types);
    convert_old_pointers(types, counter);
  } else if (convert_flag) {
    check_kinds(types);
    convert_attributes(types);
  }
  apply_memory_properties(types, counter);

  // Records were rewritten and cloned above, so their hash items are reset before unification
  // starts.
  for (type_record* r = types.first; r != nullptr; r = r->next) r->hash_item = HashItem{nullptr, 0xFFFFFFFFu};

  types.saved_names = types.names;
  types.has_saved_names = true;
  for (std::size_t i = 0; i < types.saved_names.size(); ++i) {
    scoped_name* entry = types.saved_names[i];
    if (entry == nullptr || entry->in_table) continue;
    types.saved_names[i] = unify_scoped_name(&types, entry);
  }
  for (type_record* r = types.first; r != nullptr; r = r->next) {
    type_slot& slot = types.slots[r->index];
    // Unifying one record can settle others on the way, so a record is passed over when its slot
    // is unified or already holds another record.
    if (slot.record == r && !slot.unified) unify_type_record(types, r);
  }
  // Kept records must not point at records that go back to the free lists.
  for (type_record* r = types.first; r != nullptr; r = r->next) {
    // This has to come before the recycling below, because settle_ref still reads module_copy and
    // index from the module copies.
    if (!r->module_copy) settle_record(r, types);
  }

  type_record* r = types.first;
  while (r != nullptr) {
    // The link is read first, since both branches give up the record's place in this list.
    type_record* next = r->next;
    if (!r->module_copy) {
      r->next = nullptr;
      if (scope.kept_last == nullptr) {
        scope.kept_first = r;
      } else {
        scope.kept_last->next = r;
      }
      scope.kept_last = r;
    } else {
      recycle_type_record(scope, r);
    }
    r = next;
  }
  types.first = types.last = nullptr;

  const std::uint32_t highest = static_cast<std::uint32_t>(types.slots.size());
  // With fewer slots than kFirstTypeIndex the unsigned difference would wrap around to a huge
  // count, so it is set to 0.
  const std::uint32_t count = highest > kFirstTypeIndex ? highest - kFirstTypeIndex : 0;
  types.tan.records.assign(count, nullptr);
  types.tan.referenced.assign(count, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    const type_slot& slot = types.slots[kFirstTypeIndex + i];
    // Entry i stands for type index kFirstTypeIndex + i, and an index the module does not define
    // stays null.
    if (slot.present) types.tan.records[i] = slot.record;
  }
  // Growth by doubling left up to twice the slots the module has; every
  // module keeps its slots for the run.
  types.slots.shrink_to_fit();
}

}  // namespace linker
