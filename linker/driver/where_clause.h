// The "  where:" text that explains the named types mentioned in the
// current message. The type model supplies it; until it is installed the
// clause is empty.
#pragma once

#include <string>

namespace linker {

using WhereClauseSource = std::string (*)();
void set_where_clause_source(WhereClauseSource source);

// Takes the clause (the collected types are forgotten).
std::string where_clause_text();

}  // namespace linker
