// The Z80/HD64180 encoder: one real instruction record becomes object bytes
// (dump_rel_object_M30) and one line of assembler text. While the simulation
// depth is raised it only checks the record and counts its bytes; while the
// legality-test depth is raised a failing check sets the error flag and
// returns instead of reporting.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

// Encodes the record; afterwards encoder_state().error tells whether it
// failed (only inside a legality test; outside one a failure is reported as
// an internal error of "gen_instr_B00", which ends the compile).
void gen_instr_B00(const instr_rec& record);

// Reports encoder error `code` (message chosen by the code's hundred below
// 600, else `message`); inside a legality test only sets the error flag.
void encoder_error_B00(const char* message, int code);

// The message that an encoder error of this code is reported with.
const char* encoder_message(const char* message, int code);

}  // namespace codegen
