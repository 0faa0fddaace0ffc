// Stand-in for the neighbour of run control that is not written yet: the
// assembly window's statement view. It leaves the program as it is.
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

void show_statement_M22(rimz80_command*) {}

}  // namespace rimz80
