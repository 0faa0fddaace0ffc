// The cross-module type checks of the link phase and the type-model calls
// the link phase makes: compatibility of two types, externals against their
// definitions, struct/union tags, and the marking and numbering of the
// types that the output keeps.
#pragma once

#include <string>
#include <vector>

#include "linker/input/type_ref.h"

namespace linker {

struct name_scope;
struct module_record;
struct scoped_name;

// True when the two types are compatible. Reasons of a mismatch go to the
// reason sink when one is set (see type_difference_text).
bool compare_types(name_scope* scope, const type_ref& left, const type_ref& right);
// compare_types on two type records.
bool types_equal(type_record* left, type_record* right);
// The reasons why two types differ, outermost first, each after "; "
// ("" when they are compatible).
std::string type_difference_text(const type_ref& a, const type_ref& b);

// Every external of every program module against the definitions of its
// symbol: warning 6 (or MISRA C error 146) on a conflict. Off under "-G".
void check_external_types();

// Warning 6 (or MISRA C error 146) for two declarations of one name whose
// types disagree.
void report_type_conflict(const scoped_name* name, const module_record& external_module,
                          const module_record& definition_module, const type_ref& definition_type,
                          const type_ref& external_type);
// Externals without a type take the type of their symbol's first typed
// definition.
void fill_external_types();
// Struct and union tags defined differently in two modules: warning 35.
void check_struct_tags();
// Warning 54 when an explicit specialization (a kind-5 name) and the name it
// specialises are both defined.
void report_explicit_specialization(const scoped_name* specialization);
// report_explicit_specialization for every explicit specialization of the
// global name table.
void check_explicit_specializations();

// The MISRA C identifier-length check: a plain name (no parent, or an
// anonymous one) with a text adds its text to the collection; the texts
// are ordered byte by byte as unsigned bytes.
void collect_identifier_name(const scoped_name* name, std::vector<const char*>& collection);
bool identifier_text_less(const char* a, const char* b);

// For finish_global_names: the debug types the module refers to (its
// type list and the types of its entries) are marked referenced.
void mark_module_types_referenced(module_record& module);
// For finish_global_names: the used named types are reduced to the
// marked ones and numbered from 100 in list order (each record's
// output_number, walked on the kept list of the global scope), and the
// struct-tag and specialization checks run.
void number_marked_types();

}  // namespace linker
