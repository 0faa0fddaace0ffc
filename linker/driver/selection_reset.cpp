/*
 * Gathers the resets of several driver modules in one call; the two overlap settings are plain
 * variables, so they are assigned here directly, with zero and false as their start values.
 */
#include "linker/driver/selection_reset.h"

#include "linker/driver/list_frame.h"
#include "linker/driver/list_options.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/processor.h"

namespace linker {

void reset_selection_and_list_settings() {
  reset_processor_selection();
  overlap_check_settings = 0;
  sfr_overlap_option_given = false;
  reset_relocation_areas();
  link_builtin_output_requests();
  reset_list_settings();
  reset_list_frame();
  reset_misra_rule_sets();
}

}  // namespace linker
