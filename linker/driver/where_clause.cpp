/*
 * Forwards each clause request to one installed callback, and returns an empty string while none
 * is set.
 */
#include "linker/driver/where_clause.h"

namespace linker {
namespace {
WhereClauseSource clause_source = nullptr;
}  // namespace

void set_where_clause_source(WhereClauseSource source) { clause_source = source; }

std::string where_clause_text() { return clause_source != nullptr ? clause_source() : std::string(); }

}  // namespace linker
