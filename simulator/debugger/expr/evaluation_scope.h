// An evaluation started while another is in progress: the break command
// reading a location, a condition checked when a breakpoint is set, the
// trace hook run by a step, all from inside a macro call, and the body of
// a macro call itself. The outer expression still holds its values and
// temporary type records, so the inner evaluation works above them, and the
// outer one's flags and scanner come back when it ends. The inner values
// stay until the outer level's next evaluation frees them (its caller may
// still read the result); memory stays bounded by one statement's values.
#pragma once

#include <cstddef>
#include <string>

#include "simulator/debugger/expr/scanner.h"

namespace rimz80 {

class EvaluationScope {
 public:
  enum Kind {
    // An evaluation entry. The outermost one starts from an empty value
    // stack and the pool's first cell; one inside a macro call works above
    // the outer expression and has a scanner of its own.
    kEntry,
    // The body of a macro call: its statements work above the call's
    // expression (whose scanner the call has put aside itself).
    kMacroBody,
  };
  explicit EvaluationScope(Kind kind);
  ~EvaluationScope();
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;

  // No evaluation around this one: after an error, every macro frame left
  // belongs to it.
  bool outermost() const { return outermost_; }

 private:
  bool body_;
  bool outermost_;
  bool evaluate_, strict_;
  std::string last_identifier_, string_literal_;
  std::size_t pool_next_, attribute_next_;
  std::size_t value_mark_, pool_mark_, attribute_mark_;
  bool own_scanner_ = false;
  SavedParseState scanner_;
};

}  // namespace rimz80
