#include "simulator/debugger/expr/evaluation_scope.h"

#include "simulator/debugger/expr/expr_operand.h"

namespace rimz80 {

EvaluationScope::EvaluationScope(Kind kind) : body_(kind == kMacroBody) {
  EvalState& e = eval_state();
  outermost_ = e.depth == 0;
  evaluate_ = e.evaluate;
  strict_ = e.strict;
  last_identifier_ = e.last_identifier;
  string_literal_ = e.string_literal;
  pool_next_ = e.pool_next;
  attribute_next_ = e.attribute_next;
  value_mark_ = e.value_mark;
  pool_mark_ = e.pool_mark;
  attribute_mark_ = e.attribute_mark;
  if (kind == kEntry && outermost_) {
    // Whatever an earlier evaluation left is no one's any more.
    e.value_mark = 0;
    e.pool_mark = 0;
    e.attribute_mark = 0;
  } else {
    e.value_mark = value_stack_size();
    e.pool_mark = e.pool_next;
    e.attribute_mark = e.attribute_next;
  }
  if (kind == kEntry && !outermost_) {
    swap_parse_state(scanner_);
    own_scanner_ = true;
  }
  ++e.depth;
}

EvaluationScope::~EvaluationScope() {
  EvalState& e = eval_state();
  --e.depth;
  if (own_scanner_) swap_parse_state(scanner_);
  e.evaluate = evaluate_;
  e.strict = strict_;
  e.last_identifier = last_identifier_;
  e.string_literal = string_literal_;
  // After a body the call's expression goes on from its own cells (what the
  // body stored for later lasts elsewhere). An entry's result may still be
  // read with the types it was given, so the pool goes on above them.
  if (body_) {
    e.pool_next = pool_next_;
    e.attribute_next = attribute_next_;
  }
  e.value_mark = value_mark_;
  e.pool_mark = pool_mark_;
  e.attribute_mark = attribute_mark_;
}

}  // namespace rimz80
