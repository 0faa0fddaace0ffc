// What each item record of the older, non-stack kind stands for: the
// target it is relative to, how its addend is stored, how the value is
// formed and how many bytes it takes. The record loop writes each one as
// the equivalent relocation expression, so items and expressions share one
// evaluation, one range check and one message.
#pragma once

#include <cstdint>

#include "runtime/toolshared/record_tags.h"

namespace linker {

enum class ItemTarget : std::uint8_t {
  kPart,           // N1 part number
  kExternal,       // EXT external number
  kExternalIndex,  // IDX external number (t_ext_24)
  kSegmentBegin,   // N1 part number: the start of its segment
  kSegmentEnd,     // N1 part number: one past the end of its segment
};

enum class ItemAddend : std::uint8_t {
  kNone,
  kUnsigned8,   // N1, added as 0 to 0xFF
  kNegative8,   // N1, added as -0x100 to -1
  kUnsigned16,  // N2
  kNegative16,  // N2, added as -0x10000 to -1
  kSigned32,    // N4 or V4
  kFixUp,       // a count of 0 to 3, that many bytes and one more, high first
};

enum class ItemForm : std::uint8_t {
  kValue,         // target + addend
  kDistance,      // target + addend - $
  kByte,          // byte number <fix-up count> of target + addend
  kParagraph,     // target shifted right by 4 (a segment base)
};

struct ItemRecordRow {
  std::uint8_t tag;
  ItemTarget target;
  ItemAddend addend;
  ItemForm form;
  std::uint8_t width;  // bytes written
};

namespace item_table_detail {
using namespace vorda;
using T = ItemTarget;
using A = ItemAddend;
using F = ItemForm;

inline constexpr ItemRecordRow kRows[] = {
    {t_rel_p8, T::kPart, A::kUnsigned8, F::kValue, 1},
    {t_ext_p8, T::kExternal, A::kUnsigned8, F::kValue, 1},
    {t_sfb_p8, T::kSegmentBegin, A::kUnsigned8, F::kValue, 1},
    {t_sfe_p8, T::kSegmentEnd, A::kUnsigned8, F::kValue, 1},
    {t_rel_n8, T::kPart, A::kNegative8, F::kValue, 1},
    {t_ext_n8, T::kExternal, A::kNegative8, F::kValue, 1},
    {t_sfb_n8, T::kSegmentBegin, A::kNegative8, F::kValue, 1},
    {t_sfe_n8, T::kSegmentEnd, A::kNegative8, F::kValue, 1},
    {t_rel_fi_8, T::kPart, A::kFixUp, F::kByte, 1},
    {t_ext_fi_8, T::kExternal, A::kFixUp, F::kByte, 1},
    {t_rel_p16, T::kPart, A::kUnsigned16, F::kValue, 2},
    {t_ext_p16, T::kExternal, A::kUnsigned16, F::kValue, 2},
    {t_sfb_p16, T::kSegmentBegin, A::kUnsigned16, F::kValue, 2},
    {t_sfe_p16, T::kSegmentEnd, A::kUnsigned16, F::kValue, 2},
    {t_rel_n16, T::kPart, A::kNegative16, F::kValue, 2},
    {t_ext_n16, T::kExternal, A::kNegative16, F::kValue, 2},
    {t_sfb_n16, T::kSegmentBegin, A::kNegative16, F::kValue, 2},
    {t_sfe_n16, T::kSegmentEnd, A::kNegative16, F::kValue, 2},
    {t_rel_s86, T::kPart, A::kNone, F::kParagraph, 2},
    {t_ext_s86, T::kExternal, A::kNone, F::kParagraph, 2},
    {t_rel_ppcrel, T::kPart, A::kUnsigned16, F::kDistance, 2},
    {t_ext_ppcrel, T::kExternal, A::kUnsigned16, F::kDistance, 2},
    {t_sfb_ppcrel, T::kSegmentBegin, A::kUnsigned16, F::kDistance, 2},
    {t_sfe_ppcrel, T::kSegmentEnd, A::kUnsigned16, F::kDistance, 2},
    {t_rel_npcrel, T::kPart, A::kNegative16, F::kDistance, 2},
    {t_ext_npcrel, T::kExternal, A::kNegative16, F::kDistance, 2},
    {t_sfb_npcrel, T::kSegmentBegin, A::kNegative16, F::kDistance, 2},
    {t_sfe_npcrel, T::kSegmentEnd, A::kNegative16, F::kDistance, 2},
    {t_rel_32, T::kPart, A::kSigned32, F::kValue, 4},
    {t_ext_32, T::kExternal, A::kSigned32, F::kValue, 4},
    {t_sfb_32, T::kSegmentBegin, A::kSigned32, F::kValue, 4},
    {t_sfe_32, T::kSegmentEnd, A::kSigned32, F::kValue, 4},
    {t_rel_24, T::kPart, A::kSigned32, F::kValue, 3},
    {t_ext_24, T::kExternalIndex, A::kSigned32, F::kValue, 3},
    {t_sfb_24, T::kSegmentBegin, A::kSigned32, F::kValue, 3},
    {t_sfe_24, T::kSegmentEnd, A::kSigned32, F::kValue, 3},
};
}  // namespace item_table_detail

inline constexpr const ItemRecordRow* find_item_record_row(std::uint8_t tag) {
  for (const ItemRecordRow& row : item_table_detail::kRows) {
    if (row.tag == tag) return &row;
  }
  return nullptr;
}

}  // namespace linker
