// Reads one instruction line of the harness's input into an instruction
// record: mnemonic, blank or tab, operands; decimal numbers or hex with a
// trailing H; "*+n"/"*-n" relative; alternate registers with a quote; a name
// or name+-n is a relocatable symbol; "IM n" and "RST n"; the pseudo-opcodes
// by name; "DEFB/DEFW/DEFD v"; "LWRD v" marks a 16-bit immediate; "LOW(v)" a
// low byte.
#pragma once

#include <functional>
#include <string>

#include "compiler/encoder/instr_rec.h"

namespace harness {

// Finds the am of a name in an operand (a symbol or a label of the input).
using NameLookup = std::function<const void*(const std::string& name)>;

// False when the line cannot be read.
bool parse_instruction(const std::string& line, const NameLookup& names, codegen::instr_rec& out);

// "NAME:" label lines; gives the name.
bool parse_label_line(const std::string& line, std::string& name);

}  // namespace harness
