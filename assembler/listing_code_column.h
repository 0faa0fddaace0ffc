// The listing's code column, decoded from the statement's first machine
// record: value bytes in hexadecimal, dots where the linker fills a field.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/object_buffer.h"

namespace assembler {

struct CodeColumn {
  const MachineRecord* record = nullptr;
  std::int32_t position = 0;        // read position in the record
  std::int32_t statement_left = 0;  // code bytes of the statement not yet shown
  std::string pending;              // decoded characters not yet printed
  bool in_block = false;            // a t_abs_block is being repeated
  int block_size = 0;
  std::uint8_t block_value = 0;
};

// Decodes the next tag (or the next piece of a repeated block); returns
// the number of characters produced, 0 when nothing more can be decoded.
int write_ABS_VORDA(CodeColumn& column);

// Prints one code field of the width. first: a new statement, whose code
// bytes are size. Returns whether bytes remain for a further field.
bool print_code_field_A01(CodeColumn& column, const MachineRecord* record, std::int32_t size, int width,
                          bool first);

}  // namespace assembler
