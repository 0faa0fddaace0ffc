// The back end's message templates, numbered from 400.
#pragma once

#include <array>

namespace assembler::z80 {

// A message number is this base plus the index in its table: the parser's error 421 is entry 21,
// "'=' or '!=' expected".
inline constexpr int kFirstMessage = 400;

// Warnings count from the same base as errors, so a number alone is ambiguous: 402 is "Number out
// of range" here but "ELSE without matching IF" among the errors.
inline constexpr std::array<const char*, 8> kWarningTexts = {
    "External untyped label, using the largest addressing mode possible",
    "Untyped label, using the largest addressing mode possible",
    "Number out of range",
    "SFR not expected here",
    "SFR not accessible here",
    "No size defined for SFR",
    "More than one size defined for SFR",
    "Jump out of segment",
};

// Position defines the number, 400 to 433, so an entry inserted in the middle would shift those
// after it. The size must grow with the list; a size larger than the list would leave null
// pointers at the end.
inline constexpr std::array<const char*, 34> kErrorTexts = {
    "ELSEIF with no matching IF",
    "ELSE used more than once",
    "ELSE without matching IF",
    "THEN without matching IF",
    "ENDW without matching WHILE",
    "UNTIL without matching REPEAT",
    "Too large or negative step value",
    "ENDF without matching FOR",
    "Nothing to BREAK out of",
    "Nothing to CONTINUE to",
    "CASE after DEFAULT",
    "CASE outside SWITCH",
    "Multiple DEFAULT",
    "DEFAULT outside SWITCH",
    "ENDS without matching SWITCH",
    "Cannot solve value",
    "Cannot break that number of times",
    "Unterminated C-comment",
    "Branch too long",
    "Accessing SFR using incorrect size",
    "Accessing SFR incorrectly with respect to read/write flags of SFR",
    "'=' or '!=' expected",
    "ELSEIF cannot be used after ELSE",
    "Operand must be absolute",
    "Only register IX and IY allowed",
    "The option is not valid",
    "Wrong number of arguments for this instruction",
    "Wrong type of addressing mode",
    "Register not allowed in this instruction",
    "Only register HL allowed in this operation",
    "Argument must be 0,1 or 2",
    "Wrong value of restart address",
    "Bit value not between 0 and 7",
    "Invalid conditional code for JR",
};

}  // namespace assembler::z80
