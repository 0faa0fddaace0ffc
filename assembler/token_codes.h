// The scanner's fixed token codes and the identifier kinds that stand in
// for them when a spelling is registered in the identifier tree.
#pragma once

namespace assembler {

enum TokenCode : int {
  kEmptyCharToken = -1,  // ''
  kIdentToken = 0,
  kIntegerToken = 1,
  kFloatToken = 2,
  kCharToken = 3,
  kStringToken = 4,
  kStarToken = 5,
  kAmpersandToken = 6,
  kPlusToken = 7,
  kMinusToken = 8,
  kBangToken = 9,
  kTildeToken = 10,
  kSlashToken = 11,
  kPercentToken = 12,
  kShiftRightToken = 13,
  kGreaterEqualToken = 14,
  kGreaterToken = 15,
  kShiftLeftToken = 16,
  kLessEqualToken = 17,
  kLessToken = 18,
  kNotEqualToken = 19,
  kEqualEqualToken = 20,
  kEqualToken = 21,
  kColonToken = 22,
  kSemicolonToken = 23,
  kPointToken = 24,
  kCommaToken = 25,
  kOpenParenToken = 26,
  kCloseParenToken = 27,
  kOpenBracketToken = 28,
  kCloseBracketToken = 29,
  kOpenBraceToken = 30,
  kCloseBraceToken = 31,
  kHashHashToken = 32,
  kHashToken = 33,
  kDollarToken = 34,
  kAtToken = 35,
  kCaretToken = 36,
  kBackslashToken = 37,
  kBarToken = 38,
  kHexBytesToken = 39,
  kQuoteToken = 40,        // ' while a macro body is recorded
  kDoubleQuoteToken = 41,  // " while a macro body is recorded
  kEndOfInputToken = 57,
  kBlankToken = 58,
  kEndOfLineToken = 59,
  kMacroCallToken = 137,
};

enum IdentKind : int {
  kMnemonicKind = 71,
  kDirectiveKind = 72,
  kRegisterKind = 73,
  kSegmentNameKind = 74,
  kLabelKind = 75,
  kMacroKind = 76,
  kPrefixKind = 77,
  kSuffixKind = 78,
  kSegmentTypeKind = 79,
  kOperatorKind = 80,
  kDelimiterKind = 81,
  kPreprocessorDirectiveKind = 82,
  kDefinedWordKind = 83,
  kPreprocessorPlaceholderKind = 84,  // #define line, #if expression, false #if
  kMacroPlaceholderKind = 85,         // macro definition
  kPartOfIdentifierKind = 86,
  kCommentCharKind = 87,
  kSfrTypeKind = 88,
  kFirstTargetSymbolKind = 154,
};

// The spellings under which the scanner looks up its special characters.
inline constexpr const char* kEndOfInputSpelling = "\xff";
inline constexpr const char* kNewLineSpelling = "\n";
inline constexpr const char* kBlankSpelling = " ";

}  // namespace assembler
