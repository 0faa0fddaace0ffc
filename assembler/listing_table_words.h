// The words of the listing's symbol tables.
#pragma once

#include "assembler/token_codes.h"

namespace assembler::listing {

struct KindWord {
  int kind;
  const char* word;
};

// The internal table ("-xI"): the word after each keyword's name.
inline constexpr KindWord kKindWords[] = {
    {kMnemonicKind, " MNEMONIC "},       {kDirectiveKind, " DIRECTIVE "},
    {kRegisterKind, " REGISTER "},       {kMacroKind, " MACRO "},
    {kPrefixKind, " PREFIX "},           {kSuffixKind, " SUFFIX "},
    {kSegmentTypeKind, " SEGMENT TYPE "}, {kOperatorKind, " OPERATOR "},
    {kDelimiterKind, " DELIMITER "},     {kPreprocessorDirectiveKind, " PREPROCESSOR DIRECTIVE "},
};

// Segment types 0 to 7.
inline constexpr const char* kSegmentTypeWords[] = {"UNTYPED ", "CODE ", "DATA ", "XDATA ",
                                                    "IDATA ",   "BIT ",  "REGISTER ", "CONST "};

// Relocation modes of a label's segment.
inline constexpr const char* kModeWords[] = {"ABS    ", "REL    ", "STACK  ", "COMMON "};

// Label types 0 to 14.
inline constexpr const char* kLabelTypeWords[] = {"UNTYP. ", "U CHAR ", "CHAR ",   "U SHORT ", "SHORT ",
                                                  "U INT ",  "INT ",    "U LONG",  "LONG ",    "FLOAT ",
                                                  "DOUBLE ", "LONG ",   "VOID ",   "DOT ",     "ADDR "};

inline constexpr const char* kSegmentHeader = "Type \tMode";
inline constexpr const char* kLabelHeader = "Mode   Type                   Segment    Value/Offset";
inline constexpr int kSegmentRule = 40;
inline constexpr int kLabelRule = 78;

}  // namespace assembler::listing
