// Which identifier kinds a look-up accepts, in order of preference, for
// each search kind. Kind 0 in a list stands for "any other definition":
// one that exists and is not a mnemonic, a directive or a placeholder.
#pragma once

#include <array>

#include "assembler/token_codes.h"

namespace assembler {

inline constexpr int kAnyOtherKind = 0;
inline constexpr int kMaxKindsTried = 9;
inline constexpr int kSearchKinds = 14;

struct SearchKindRow {
  int count;
  std::array<int, kMaxKindsTried> kinds;
};

inline constexpr std::array<SearchKindRow, kSearchKinds> kSearchKindTable = {{
    {0, {}},  // unused
    {7, {kDirectiveKind, kMnemonicKind, kPartOfIdentifierKind, kDelimiterKind, kLabelKind, kRegisterKind,
         kSegmentNameKind}},
    {6, {kMnemonicKind, kPartOfIdentifierKind, kDelimiterKind, kLabelKind, kRegisterKind, kSegmentNameKind}},
    {4, {kDelimiterKind, kLabelKind, kRegisterKind, kSegmentNameKind}},
    {5, {kOperatorKind, kRegisterKind, kLabelKind, kSegmentNameKind, kAnyOtherKind}},
    {9, {kSegmentTypeKind, kPreprocessorDirectiveKind, kDirectiveKind, kMnemonicKind, kPartOfIdentifierKind,
         kDelimiterKind, kLabelKind, kRegisterKind, kSegmentNameKind}},
    {8, {kPreprocessorDirectiveKind, kDirectiveKind, kMnemonicKind, kPartOfIdentifierKind, kDelimiterKind,
         kLabelKind, kRegisterKind, kSegmentNameKind}},
    {5, {kPartOfIdentifierKind, kDelimiterKind, kLabelKind, kRegisterKind, kSegmentNameKind}},
    {0, {}},  // the first definition stands
    {0, {}},
    {1, {kLabelKind}},
    {5, {kOperatorKind, kLabelKind, kRegisterKind, kSegmentNameKind, kAnyOtherKind}},
    {6, {kSuffixKind, kOperatorKind, kRegisterKind, kLabelKind, kSegmentNameKind, kAnyOtherKind}},
    {1, {kMacroKind}},
}};

}  // namespace assembler
