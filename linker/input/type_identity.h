// Identity of type records and name entries: the hash and the equality of
// the global tables. Hashing resolves module references into global ones.
#pragma once

#include <cstdint>

#include "linker/input/type_model.h"

namespace linker {

std::uint32_t text_hash(const char* text);
std::uint32_t hash_type_ref(type_ref& ref, module_types* types);
std::uint32_t hash_name_ref(name_ref& ref, module_types* types);
std::uint32_t hash_type_record(type_record* record, module_types* types);
std::uint32_t hash_scoped_name(scoped_name* name, module_types* types);

// 0 when the two are the same type (name); the sign only orders.
int compare_type_records(type_record* a, type_record* b, module_types* types, int flag);
int compare_scoped_names(scoped_name* a, scoped_name* b, module_types* types);
int cmp_scoped_names_ref(module_types* types, const name_ref& a, const name_ref& b);

// Find or insert in the global tables.
type_record* unify_type_record(module_types& types, type_record* record);
scoped_name* unify_scoped_name(module_types* types, scoped_name* name);

}  // namespace linker
