// The byte form of stored option and descriptor records.
#include <gtest/gtest.h>

#include <memory>

#include "ide/gui/memory_stream.h"
#include "ide/plugin/declarations.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Gives any descriptor the number 3, which makes the first two bytes of each option record a known
// 0x00, 0x03.
class FixedNumber : public OptionNumbering {
 public:
  std::int16_t NumberOf(const COHOptionDescriptor*) override { return 3; }
};

const int kIds[] = {1};
const ListItem kItems[] = {{"a", "-a", 0}, {"b", "-b", 1}, {"c", "-c", 2}};

Bytes record_of(COHOption& option) {
  CGuMemoryStream out;
  FixedNumber numbering;
  option.Write(out, numbering);
  return out.Bytes();
}

// An option record is the descriptor's number in two bytes, the value version 1, then the value.
// For "Exe" that is 00 03, 01, the length 00 00 00 03 and the characters 45 78 65. Empty text
// still writes its four length bytes.
TEST(PluginRecords, OptionRecordsAsTheIdeStoresThem) {
  COHConf::Check check("C", 0, 1, SwitchEntry(), 1, nullptr);
  COHConf::List list("L", 0, 1, kIds, 3, kItems, 2, 2, nullptr);
  COHConf::Edit edit("E", 0, 1, kIds, SwitchEntry(), "Exe", "Exe", nullptr);
  COHConf::Edit empty("Empty", 0, 1, kIds, SwitchEntry(), "", "", nullptr);
  const struct {
    COHOptionDescriptor* descriptor;
    Bytes bytes;
  } cases[] = {
      {check.Descriptor(), {0x00, 0x03, 0x01, 0x01}},
      {list.Descriptor(), {0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x02}},
      {edit.Descriptor(), {0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x03, 0x45, 0x78, 0x65}},
      {empty.Descriptor(), {0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<COHOption> option(c.descriptor->CreateOption(0));
    EXPECT_EQ(record_of(*option), c.bytes) << c.descriptor->GetKey().str();
  }
  CGuMemoryStream descriptor;
  list.Descriptor()->Write(descriptor);
  // A descriptor record carries no number: format version 1, then list version 0, as no item here
  // was added in a later version.
  EXPECT_EQ(descriptor.Bytes(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(PluginRecords, LongTextKeepsItsLengthThroughARoundTrip) {
  COHConf::Edit edit("E", 0, 1, kIds, SwitchEntry(), "", "", nullptr);
  std::unique_ptr<COHOption> option(edit.Descriptor()->CreateOption(0));
  // 300 is 0x012C, so the length fills two of its four bytes and a wrong byte order would show.
  const std::string text(300, 'x');
  static_cast<COHEditOption&>(*option).Value() = CString(text);
  Bytes bytes = record_of(*option);
  ASSERT_EQ(bytes.size(), 2u + 1 + 4 + 300);
  EXPECT_EQ((Bytes{bytes[3], bytes[4], bytes[5], bytes[6]}), (Bytes{0, 0, 0x01, 0x2C}));
  // ReadValue starts at the value version, so the two number bytes in front are skipped.
  CGuMemoryStream in(Bytes(bytes.begin() + 2, bytes.end()));
  std::unique_ptr<COHOption> back(edit.Descriptor()->CreateOption(0));
  back->ReadValue(in, 0);
  EXPECT_EQ(static_cast<COHEditOption&>(*back).Value().str(), text);
}

TEST(PluginRecords, ValueVersionTwoIsRefusedWhateverFollows) {
  COHConf::Check check("C", 0, 1, SwitchEntry(), 1, nullptr);
  // The version alone decides. {2} ends right after it, and {2, 0} would turn the value from 1 to
  // 0 if reading went on.
  for (const Bytes& record : {Bytes{2}, Bytes{2, 0}, Bytes{2, 1, 2, 3}}) {
    std::unique_ptr<COHOption> option(check.Descriptor()->CreateOption(0));
    CGuMemoryStream in(record);
    EXPECT_THROW(option->ReadValue(in, 0), CGiMessageException);
    EXPECT_EQ(static_cast<COHCheckOption&>(*option).Value(), 1);
  }
}

}  // namespace
