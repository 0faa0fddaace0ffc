// Type indexes and the type, symbol, size, source-text and macro records
// of the object module.
#pragma once

#include <cstdint>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/types.h"

namespace compiler {

struct TypeIndexEntry {
  int index;
  const Type* type;
};

int get_typeindex_M23(const Type* type);
// One t_type per index, in index order; types first met while writing are
// written in the same pass.
void output_types();
// t_symbol_def (t_symbol_def1 with "-r") of an am.
void put_symbol_def(int kind, Am* am);
// The file-level record of a struct, union or enum tag.
void put_tag_symbol(const TagRecord* tag);
void put_size_types();
void put_source_text();
void put_macro_records();
// The records the writer makes for a symbol CVM (-122 to -117).
void put_symbol_record(const CvmRecord* r);
// A function's or a block's scope record (-123, -124) with its locals.
void put_scope_record(const CvmRecord* r);
// Gives a local of a scope record its type index as it is declared: the
// types are written after the module header, before any scope record, so
// a type first asked for by the scope record would have no record.
void index_local_type(const LocalRecord* local);
// A statement's source range (-4); an end before the start on its line is
// not written.
void put_statement_record(const CvmRecord* r);
// The locations a variable lived in, for the debug records.
void output_symbol_locations(const Am* am);
// The symbol's type index as the records carry it: 0 without type
// information.
int symbol_type_index(const Am* am);

}  // namespace compiler
