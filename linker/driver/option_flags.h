// The byte variables that flag options invert, and the settings of "-w".
// Each is read by the part of the linker the option steers.
#pragma once

#include <cstdint>

namespace linker {

extern std::uint8_t global_typecheck_flag;     // "-G" clears: no global type check
extern std::uint8_t terminal_output_flag;      // "-S" clears: silent on the terminal
extern std::uint8_t format_option_flag;        // set by "-F"
extern std::uint8_t debug_output_flag;         // set by "-r"
extern std::uint8_t hard_placement_flag;       // "-@": "-Z" always places hard
extern std::uint8_t forced_dump_flag;          // "-B": errors do not stop the run
extern std::uint8_t code_generation_flag;      // "-d" clears: no Dumper phase
extern std::uint8_t ignore_module_names_flag;  // "-j"
extern std::uint8_t sorted_output_flag;        // "-k" clears: unsorted format output
extern std::uint8_t relay_optimization_off_flag;  // "-q"
extern std::uint8_t time_measurement_flag;     // "-:": phase times
extern std::uint8_t misrac_verbose_flag;       // "--misrac_verbose"

extern bool warnings_affect_status;   // "-ws"
extern bool extra_type_info_flag;     // "-wt" clears

// Start values of every flag (start of a run).
void reset_option_flags();

}  // namespace linker
