// The expression of an #if or #elif line, read by the expression parser
// with macro expansion on; the end of the line ends it.
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expressions.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"

namespace compiler {

// The directive is read in the middle of a scanner call: the scanner's
// token, its pushed-back tokens and its positions are kept and put back
// afterwards.
std::int32_t if_expression_value() {
  ScannerState& s = run().scanner;
  PreprocessorState& p = run().preprocessor;
  const TokenValue token = s.token;
  const TokenPosition current = s.current, previous = s.previous, pending = s.pending, fetched = s.fetched;
  const bool scanning = s.scanning, end_allowed = s.end_allowed;
  const int backups = s.backups;
  const bool have_held = s.have_held;
  s.backups = 0;
  s.have_held = false;
  s.scanning = false;
  s.end_allowed = true;
  s.if_mode = 1;
  p.if_mode = 1;
  p.expansion_enabled = true;
  std::int32_t value = 0;
  scan_M07();
  if (constant_expression(value, 2) == 0 && s.token.code != kEndOfLineToken && s.token.code != kEndOfInputToken) {
    report_error_M00(17);
    while (s.token.code != kEndOfLineToken && s.token.code != kEndOfInputToken) scan_M07();
  }
  p.expansion_enabled = false;
  p.if_mode = 0;
  s.if_mode = 0;
  s.token = token;
  s.current = current, s.previous = previous, s.pending = pending, s.fetched = fetched;
  s.scanning = scanning;
  s.end_allowed = end_allowed;
  s.backups = backups;
  s.have_held = have_held;
  return value;
}

}  // namespace compiler
