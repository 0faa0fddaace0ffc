#include "compiler/codegen/operator_forms.h"

#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace codegen {

void leave_variable_bytes(Voper* v) {
  for (int i = 0; i < v->parts; ++i)
    if (const auto* b = static_cast<const VariableByte*>(v->loc[i]->var_byte)) v->loc[i]->var_byte = &b->owner->end_marker;
}

}  // namespace codegen
