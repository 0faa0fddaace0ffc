// Putting a module's machine records on the object file: every byte goes
// through the host's putc and the CRC-16; the auxiliary records follow the
// module header, the CRC follows the end record, and the file ends with
// one byte 0xFF after its last module.
#pragma once

#include <cstdint>

#include "assembler/statement_record.h"

namespace assembler {

// ends_source: the module ended with END, so the file is complete.
void put_VORDA_on_file_A23(ChainRecord* module_start, bool ends_source);
// Once per run, after the last module written.
void write_final_byte_A23();
// The CRC of the last module written.
std::uint16_t current_crc_A23();

void reset_object_file_A23();

}  // namespace assembler
