// The notice printed after an internal error of the console program.
#pragma once

namespace assembler {

// Holds the notice line by line without newline characters, so the code that prints it must end
// the lines, and the bound must follow the list, because removing a text alone would leave a null
// pointer at the end.
inline constexpr const char* kSupportNotice[16] = {
    "",
    "Please send the following to your distributor:",
    "",
    "  - the source files that caused the error",
    "  - the error message above, as printed",
    "  - the assembler's version line",
    "  - the complete command line, with the contents of every command file",
    "  - the contents of the DARO80 and QELZ80_INC variables, if set",
    "  - the type of computer and its memory",
    "  - the operating system and its version",
    "  - where and when you obtained the assembler",
    "",
    "The error will be analysed and corrected as soon as possible.",
    "",
    "",
    "                    Thank you for your help!\a",
};

}  // namespace assembler
