// The text that shows a name with its type in the ambiguity dialog: the
// type's name and the qualified name. The full C declaration comes from the
// value-formatting side once it is there.
#include <string>

#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/types.h"

namespace rimz80 {

std::string declaration_text_M01(uint32_t name_index, uint32_t, const type_rec_M01* type) {
  const char* type_name = type_code_name_M01(type ? type->kind : 0);
  return std::string(type_name) + " " + scope_name_text_M01(name_index);
}

std::string symbol_declaration_text_M01(const symbol_rec_M01* symbol) {
  if (!symbol) return {};
  const type_rec_M01* type = symbol->type;
  if (type && type->kind == kTypeFunctionBody)
    type = static_cast<const function_body_M01*>(type)->declared_type;
  return declaration_text_M01(symbol->name_index, symbol->object_attribute, type);
}

}  // namespace rimz80
