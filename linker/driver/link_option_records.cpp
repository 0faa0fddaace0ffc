#include "linker/driver/link_option_records.h"

#include "linker/driver/address_options.h"
#include "linker/driver/check_options.h"
#include "linker/driver/checksum_requests.h"
#include "linker/driver/command_line_symbols.h"
#include "linker/driver/filler_options.h"
#include "linker/driver/image_input_option.h"
#include "linker/driver/module_locals.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/placement_options.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/driver/symbol_options.h"

namespace linker {

void reset_link_option_records() {
  reset_placement_options();
  reset_segment_relation_options();
  reset_command_line_symbols();
  reset_symbol_options();
  reset_overlay_options();
  reset_check_options();
  reset_address_options();
  reset_filler_options();
  reset_checksum_requests();
  reset_image_inputs();
  reset_module_locals();
}

}  // namespace linker
