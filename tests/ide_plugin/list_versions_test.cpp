/*
 * Pins how a list option copes with changes to its items: ids mapped to positions, items added in
 * a later list version, and items withdrawn. The descriptor keeps the list version it last read,
 * and that version steers the translation of indexes afterwards, so a test reads the descriptor
 * record before any option value. Memory streams take the place of the settings file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ide/gui/memory_stream.h"
#include "ide/plugin/declarations.h"
#include "tests/ide_plugin/fake_configuration.h"

namespace {

const int kCombo[] = {1172};

// A, then N added in list version 1, then B: the current list version is 1.
const ListItem kVersioned[] = {
    {"A", "-a", 10},
    ListItem::AddedIn(1, "N", "-n", 11),
    {"B", "-b", 12},
};

// Hands the descriptor a stored list version, as a settings file would.
void read_file_version(COHConf::List& list, std::uint32_t version) {
  // The record is the descriptor format version, 1, followed by the list version in four bytes.
  // The last argument of Read tells it that a record is present.
  CGuMemoryStream record;
  record.WriteUChar(1);
  record.WriteUInt(version);
  CGuMemoryStream in(record.Bytes());
  list.Descriptor()->Read(in, 1);
}

TEST(PluginListVersions, SetupItemsMapsIdsAndDefaults) {
  const ListItem items[] = {{"x", "-x", 3}, {"none", "-n"}, {"y", "-y", 1}, {"x again", "-X", 3}};
  // The two defaults, 1 and 3, are ids rather than positions. Id 1 lies at index 2; id 3 occurs at
  // 0 and 3 and resolves to 3, which is why Default gives 2 and 3.
  COHConf::List list("L", 0, 1, kCombo, 4, items, 1, 3, nullptr);
  const COHListDescriptor& d = list.Typed();
  EXPECT_EQ(d.IndexOfId(3), 3);  // the later item with the same id wins
  EXPECT_EQ(d.IndexOfId(1), 2);
  EXPECT_EQ(d.IndexOfId(0), -1);
  EXPECT_EQ(d.IndexOfId(4), -1);
  EXPECT_EQ(d.ItemId(1), ListItem::kNoId);
  EXPECT_EQ(d.Default(0).value, 2u);
  EXPECT_EQ(d.Default(1).value, 3u);
  EXPECT_EQ(d.Default(0).enabled.size(), 4u);
  EXPECT_EQ(d.CurrentListVersion(), 0u);
}

TEST(PluginListVersions, TranslateIndexSkipsItemsNewSinceTheFileVersion) {
  COHConf::List list("L", 0, 1, kCombo, 3, kVersioned, 10, 10, nullptr);
  const COHListDescriptor& d = list.Typed();
  EXPECT_EQ(d.CurrentListVersion(), 1u);
  EXPECT_EQ(d.FileListVersion(), 1u);  // nothing read yet: no translation

  const struct {
    std::uint32_t file_version;
    unsigned index;
    bool placed;
    unsigned translated;
  } cases[] = {
      {1, 1, true, 1},                    // same version: unchanged
      {0, 0, true, 0},
      {0, 1, true, 2},                    // counts A, skips N, counts B
      {0, 2, false, 2},                   // version 0 had two items only
      {0, 0xFFFFFFFF, true, 0xFFFFFFFF},  // no selection stays
  };
  for (const auto& c : cases) {
    // All rows share one descriptor; each read replaces the file version left by the row before.
    read_file_version(list, c.file_version);
    unsigned index = c.index;
    EXPECT_EQ(d.TranslateIndex(index), c.placed) << c.file_version << ":" << c.index;
    EXPECT_EQ(index, c.translated) << c.file_version << ":" << c.index;
  }
}

TEST(PluginListVersions, NewerListVersionIsAFileFormatError) {
  COHConf::List list("Variant", 0, 1, kCombo, 3, kVersioned, 10, 10, nullptr);
  try {
    read_file_version(list, 2);
    ADD_FAILURE() << "newer version accepted";
  } catch (const CGiMessageException& e) {
    EXPECT_EQ(e.GetMessage(),
              "The format of this file is not supported by this version of the orvane."
              "  It appears to have been written by a newer version of the orvane.\n\n"
              "Diagnostics: 'Unsupported version 2 of list option descriptor 'Variant''.");
  }
  // The version is kept although the read threw, so the descriptor still reports 2 afterwards.
  EXPECT_EQ(list.Typed().FileListVersion(), 2u);
}

TEST(PluginListVersions, NormalizeMovesOffAWithdrawnItemAndStoresOnce) {
  ListItem items[] = {{"old", "-o", 0}, {"a", "-a", 1}, {"b", "-b", 2}};
  // Withdrawing an item leaves it in its place, so the indexes of "a" and "b" do not shift.
  items[0].present = 0;
  COHConf::List list("L", 0, 1, kCombo, 3, items, 0, 0, nullptr);
  FakeConfiguration config;
  COHOption* option = config.GetOption(list.Descriptor());
  auto& state = static_cast<COHListOption*>(option)->Value();
  // Creating an option still takes the withdrawn default. Normalize is what moves it to the first
  // enabled item, index 1, and stores the option.
  ASSERT_EQ(state.value, 0u);
  option->Normalize(config);
  EXPECT_EQ(state.value, 1u);
  EXPECT_EQ(state.enabled, (std::vector<unsigned char>{0, 1, 1}));
  EXPECT_EQ(config.stored, std::vector<COHOption*>{option});
  EXPECT_EQ(config.Words(list.Descriptor()), WordList{"-a"});

  // No selection at all is a disabled one too.
  state.value = 0xFFFFFFFF;
  option->Normalize(config);
  EXPECT_EQ(state.value, 1u);
}

TEST(PluginListVersions, ReadValueTranslatesFromTheFileVersion) {
  COHConf::List list("L", 0, 1, kCombo, 3, kVersioned, 10, 10, nullptr);
  read_file_version(list, 0);
  std::unique_ptr<COHOption> option(list.Descriptor()->CreateOption(0));
  // Format version 1, then index 1 with the high byte first. In list version 0 that index was B,
  // which now lies at 2 behind the added N.
  CGuMemoryStream in(std::vector<unsigned char>{1, 0, 0, 0, 1});
  option->ReadValue(in, 0);
  EXPECT_EQ(static_cast<COHListOption&>(*option).Value().value, 2u);
  CGuMemoryStream out;
  list.Descriptor()->Write(out);
  // Written with the current list version 1, not the 0 that was read, matching indexes that have
  // already been translated.
  EXPECT_EQ(out.Bytes(), (std::vector<unsigned char>{1, 0, 0, 0, 1}));
}

}  // namespace
