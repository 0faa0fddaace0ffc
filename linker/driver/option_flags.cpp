/*
 * Holds settings as plain globals; an option row can point at one of the bytes, and
 * apply_option_row then inverts it without needing a handler.
 */
#include "linker/driver/option_flags.h"

namespace linker {

std::uint8_t global_typecheck_flag = 1;
std::uint8_t terminal_output_flag = 1;
std::uint8_t format_option_flag = 0;
std::uint8_t debug_output_flag = 0;
std::uint8_t hard_placement_flag = 0;
std::uint8_t forced_dump_flag = 0;
std::uint8_t code_generation_flag = 1;
std::uint8_t ignore_module_names_flag = 0;
std::uint8_t sorted_output_flag = 1;
std::uint8_t relay_optimization_off_flag = 0;
std::uint8_t time_measurement_flag = 0;
std::uint8_t misrac_verbose_flag = 0;

bool warnings_affect_status = false;
bool extra_type_info_flag = true;

// Options invert the bytes, so one left over from an earlier run would flip the wrong way. Keep
// these values equal to the initializers above.
void reset_option_flags() {
  global_typecheck_flag = 1;
  terminal_output_flag = 1;
  format_option_flag = 0;
  debug_output_flag = 0;
  hard_placement_flag = 0;
  forced_dump_flag = 0;
  code_generation_flag = 1;
  ignore_module_names_flag = 0;
  sorted_output_flag = 1;
  relay_optimization_off_flag = 0;
  time_measurement_flag = 0;
  misrac_verbose_flag = 0;
  warnings_affect_status = false;
  extra_type_info_flag = true;
}

}  // namespace linker
