/*
 * Calls small linker functions directly, on records built in the test or on plain numbers, without
 * loading an object file. It covers the made-up checksum module, conversion between bit and byte
 * addresses, and the module, segment and hexadecimal texts used to describe things to the user.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "linker/input/internal_modules.h"
#include "linker/input/module_checks.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/placement/bit_addresses.h"
#include "linker/placement/global_names.h"
#include "linker/placement/segment_bounds.h"

namespace linker {
namespace {

TEST(InternalModules, OneChecksumModuleWithoutFileName) {
  module_record* first = get_internal_module(kInternalChecksum);
  // A second request must return the module made by the first, not another one.
  module_record* again = get_internal_module(kInternalChecksum);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_STREQ(first->name_node->name, "?CHECKSUM");
  EXPECT_STREQ(first->input_file->name, "");
  EXPECT_EQ(first->load_state, 1);
  EXPECT_EQ(first->program_flag, 1);
  EXPECT_EQ(first->internal_index, 3);
  EXPECT_TRUE(is_internal_module(*first));
}

TEST(BitAddresses, ProcessorTables) {
  struct Case {
    const char* processor;
    std::int64_t bit;
    std::int64_t byte;
  };
  // The 8051 case fits 0x20 + 0x0F / 8 = 0x21, and the h8300 case 0xFF00 + 0x10 / 8 = 0xFF02. For
  // x51, 0x93 drops to the multiple of 8 below it, 0x90, and the z80 number comes back unchanged.
  const Case cases[] = {{"8051", 0x0F, 0x21}, {"x51", 0x93, 0x90}, {"h8300", 0x10, 0xFF02},
                        {"78400", 0x08, 0xFD21}, {"z80", 0x33, 0x33}};
  for (const Case& c : cases) {
    EXPECT_EQ(bit_to_byte_number(c.processor, c.bit), c.byte) << c.processor;
  }
  std::int64_t bit = 0;
  // The reverse direction gives the first bit of the byte: (0x30 - 0x20) * 8 = 0x80. It returns
  // false when the byte has no bit address, as for 0x80 on "8051".
  EXPECT_TRUE(byte_to_bit_number("8051", 0x30, bit));
  EXPECT_EQ(bit, 0x80);
  EXPECT_FALSE(byte_to_bit_number("8051", 0x80, bit));
  EXPECT_TRUE(byte_to_bit_number("x51", 0x80, bit));
  EXPECT_EQ(bit, 0x80);
  EXPECT_FALSE(byte_to_bit_number("h8", 0x10, bit));
}

TEST(ModuleChecks, TargetTextOfUnknownFamily) {
  // The high byte 0x4D is 77 in decimal, and the nibbles 3 and 4 give v3 and m4.
  EXPECT_STREQ(module_target_text(0x4D34), " [CPU77 v3 m4 ...]");
  EXPECT_STREQ(module_target_text(0), "");
}

TEST(SegmentBounds, CommonSegmentTakesLargestPart) {
  segment_record first;
  segment_record second;
  first.kind = kSegmentCommon;
  second.kind = kSegmentCommon;
  first.size = CheckedInt64::FromUnsigned32(4);
  second.size = CheckedInt64::FromUnsigned32(10);
  first.address = AreaAddress(CheckedInt64::FromUnsigned32(0x100), VoArea());
  first.reserve = 2;
  first.next_in_name = &second;
  CheckedInt64 low;
  CheckedInt64 high;
  get_low_high_M07(&first, low, high);
  EXPECT_EQ(low.ToUnsigned32(), 0x100u);
  // The parts share one place, so the larger size counts and not the sum: 0x100 + 10 + the reserve
  // of 2 = 0x10C.
  EXPECT_EQ(high.ToUnsigned32(), 0x10Cu);
}

TEST(SegmentBounds, ContextTextWithoutModule) {
  segment_name_node* node = find_or_insert_segment_name(false, "DATA").node;
  segment_record part;
  // With no module set on the part, the place before the comma stays empty.
  part.name_node = node;
  EXPECT_STREQ(part_context_text(&part, CheckedInt64::FromUnsigned32(0x10),
                                 CheckedInt64::FromUnsigned32(0x20), 0, true),
               "DATA(, address [10-20]) ");
  EXPECT_STREQ(part_context_text_plain(&part, 1), "DATA");
}

TEST(GlobalNames, SignedHexText) {
  // A negative value is a minus sign and its magnitude, not two's complement digits.
  EXPECT_EQ(signed_hex_text(CheckedInt64::FromSigned32(-0x1F)), "-1f");
  EXPECT_EQ(signed_hex_text(CheckedInt64::FromUnsigned32(0xABC)), "abc");
}

}  // namespace
}  // namespace linker
