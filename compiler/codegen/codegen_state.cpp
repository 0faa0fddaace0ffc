/*
 * Keeps one CodegenState and one front-end service table for the whole process; resetting the
 * state leaves the bound services in place.
 */
#include "compiler/codegen/codegen_state.h"

#include "compiler/codegen/front_end.h"

namespace codegen {

namespace {
CodegenState state;
FrontEndServices services = {};
}  // namespace

CodegenState& codegen_state() { return state; }
void reset_codegen_state() { state = CodegenState(); }

void bind_front_end(const FrontEndServices& s) { services = s; }
const FrontEndServices& front_end() { return services; }

}  // namespace codegen
