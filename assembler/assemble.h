// Assembles every module of the source file.
#pragma once

namespace assembler {

void assemble_A03();

}  // namespace assembler
