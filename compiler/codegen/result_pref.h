// A routine's result goes to its caller's pref through the operand
// placement that the run installed.
#pragma once

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"

namespace codegen {

inline Voper* result_to_pref(Voper* v, const Pref& pref) {
  MoveToPrefFn move = codegen_state().move_to_pref;
  if (!move) internal_error_P20("result_to_pref", "no operand placement", 0, 0);
  Pref p = pref;
  return move(v, &p);
}

}  // namespace codegen
