/*
 * Defines the shared overlap switches, with checking on and nothing ignored.
 */
#include "linker/driver/overlap_settings.h"

namespace linker {

std::uint8_t overlap_check_on = 1;
std::uint8_t overlap_check_settings = 0;
bool sfr_overlap_option_given = false;

}  // namespace linker
