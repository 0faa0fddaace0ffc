/*
 * Turns the outcome of a record walk into its diagnostic, staying silent when the walk finished or
 * met the end of the data.
 */
#include "linker/input/skip_record.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"

namespace linker {

void report_walk_outcome(const vorda::WalkOutcome& outcome, std::int32_t tag) {
  switch (outcome.result) {
    case vorda::WalkResult::kDone:
    case vorda::WalkResult::kEndOfData:
      return;
    case vorda::WalkResult::kUnknownSelector:
      // Corrupt input, not a table fault: name the record whose selector it is.
      diag_record_tag_arg(tag);
      report_error(8);
      return;
    case vorda::WalkResult::kVarTooLong:
      diag_text_arg(5, "Variable-length number too long");
      report_error(113);
      return;
    case vorda::WalkResult::kBadCode:
      // The tag goes along with the code, so the internal error tells which record held it.
      internal_error("skip_record - M08", "Unknown usyntax byte code", outcome.value, tag);
  }
}

}  // namespace linker
