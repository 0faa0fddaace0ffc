// The optimizer's services bound to the compiler's own routines.
#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/services.h"

namespace optimizer {
namespace {

// A volatile object: its type, or the element type of its arrays, is
// qualified volatile.
bool volatile_object(const Am* am) { return am != nullptr && compiler::is_volatile_type(am->type); }

// Unlike volatile_object, this asks about what the pointer leads to, not about the object itself.
// A null object counts as not volatile in both.
bool pointer_to_volatile(const Am* am) { return am != nullptr && compiler::points_to_volatile(am->type); }

// The record comes back outside the statement list; the caller links it in, as cut_blocks does for
// the function's entry.
CvmRecord* new_label_cvm(int kind) {
  CvmRecord* r = compiler::alloc_label_CVM_M26(compiler::new_label(0, kind));
  r->word = 0;
  return r;
}

// The hook is looked up at each call, so it may be set after the binding. Without one the answer
// is 2.
int intrinsic_effects(const CvmRecord* call) {
  auto hook = compiler::regvar_X00().intrinsic_effects;
  return hook != nullptr ? hook(const_cast<CvmRecord*>(call)) : 2;
}

}  // namespace

void bind_compiler_services() {
  Services s{};
  s.warning_at_line = compiler::warning_at_line_M00;
  s.internal_error = compiler::report_internal_error_M00;
  s.is_volatile_object = volatile_object;
  s.points_to_volatile = pointer_to_volatile;
  s.set_current_line = compiler::set_current_line_M26;
  s.intrinsic_effects = intrinsic_effects;
  s.new_label_cvm = new_label_cvm;
  s.return_tree = compiler::return_element_M26;
  s.new_cvm = compiler::alloc_CVM_M26;
  s.allocate = compiler::arena_alloc_M00;
  s.add_qmark = [](CvmRecord* q) { compiler::add_qmark(compiler::tree_state().qmarks, q); };
  // Copied once, so the feature bits must be set before this function runs; a later change does
  // not reach the bound services. The qmark list above is instead looked up at each call.
  s.feature_bits = compiler::run().cfe.feature_bits;
  s.setup_label = compiler::setup_label;
  s.delete_connection = compiler::delete_connection_M26;
  s.generates_op = compiler::generates_op_P00;
  bind_services(s);
}

}  // namespace optimizer
