/*
 * Checks the general page's options and the target's answers that depend on them. The option
 * declarations are shared objects defined elsewhere, but the chosen values live in each test's own
 * FakeConfiguration, so a selection made in one test does not reach another. A test selects list
 * items by index, then reads back ids, words or a file name for that configuration.
 */
#include "ide/plugin/general_options.h"

#include <gtest/gtest.h>

#include "ide/plugin/target_hooks.h"
#include "tests/ide_plugin/fake_configuration.h"

namespace {

// Takes a position in the list, not an item id, and writes it without a range check or Normalize.
// The linker file test relies on this to select positions that have no item.
void select(FakeConfiguration& config, COHConf::List& list, unsigned index) {
  static_cast<COHListOption&>(*config.GetOption(list.Descriptor())).Value().value = index;
}

TEST(PluginGeneralOptions, NewConfigurationDefaultsAndWords) {
  FakeConfiguration config;
  EXPECT_EQ(OGVariantProcessor.SelectedId(config), 0);
  EXPECT_EQ(OGVariantMemory.SelectedId(config), 0);
  EXPECT_EQ(OGUndocInstrOption.ValueIn(config), 0);
  EXPECT_EQ(OGExePath.ValueIn(config), "Exe");
  EXPECT_EQ(OGObjPath.ValueIn(config), "Obj");
  EXPECT_EQ(OGListPath.ValueIn(config), "List");
  EXPECT_EQ(config.Words(OGVariantProcessor.Descriptor()), WordList{"-v0"});
  EXPECT_EQ(config.Words(OGVariantMemory.Descriptor()), WordList{"-ml"});
  select(config, OGVariantProcessor, 1);
  select(config, OGVariantMemory, 1);
  EXPECT_EQ(config.Words(OGVariantProcessor.Descriptor()), WordList{"-v1"});
  EXPECT_EQ(config.Words(OGVariantMemory.Descriptor()), WordList{"-mb"});
  // These never add a word.
  static_cast<COHCheckOption&>(*config.GetOption(OGUndocInstrOption.Descriptor())).Value() = 1;
  // Back to the first processor: the second one disables the undocumented-instructions option, and
  // a disabled option would not show that a checked one adds no word.
  select(config, OGVariantProcessor, 0);
  for (COHOptionDescriptor* d : {OGUndocInstrOption.Descriptor(), OGExePath.Descriptor(), OGObjPath.Descriptor(),
                                 OGListPath.Descriptor()}) {
    EXPECT_EQ(config.Words(d), WordList{}) << d->GetKey().str();
  }
  EXPECT_TRUE(OGVariantProcessor.Descriptor()->IsOverridable());
  EXPECT_FALSE(OGExePath.Descriptor()->IsOverridable());
}

TEST(PluginGeneralOptions, UndocumentedInstructionsOnlyForTheZ80) {
  FakeConfiguration config;
  // The behaviour belongs to the shared declaration, so its answer has to come from the
  // configuration passed in: enabled for processor 0, disabled for processor 1.
  auto& behavior = OGUndocInstrOption.Typed().Behavior();
  EXPECT_TRUE(behavior.IsEnabled(config));
  select(config, OGVariantProcessor, 1);
  EXPECT_FALSE(behavior.IsEnabled(config));
}

TEST(PluginTargetHooks, AnswersOfTheZ80Target) {
  EXPECT_EQ(DebugOutputExtension(), ".d01");
  EXPECT_EQ(TargetOutputExtension(), ".a01");
  EXPECT_EQ(DebugInfoSecondDefault(), 1);
  EXPECT_EQ(OutputFormatDefault(), 8u);
  EXPECT_EQ(FillerByteDefault(), "0x76");
  FakeConfiguration config;
  CString value = "kept";
  // False means no value was supplied, so the text passed in must come back unchanged.
  EXPECT_FALSE(NoResetValue(value, config));
  EXPECT_EQ(value, "kept");
}

TEST(PluginTargetHooks, DefaultLinkerCommandFileFollowsProcessorAndMemory) {
  const struct {
    unsigned processor, memory;
    const char* file;
  } cases[] = {
      {0, 0, "$TOOLKIT_DIR$\\UCXZ80\\lnkz80.xcl"},
      {0, 1, "$TOOLKIT_DIR$\\UCXZ80\\lnkz80b.xcl"},
      {1, 0, "$TOOLKIT_DIR$\\UCXZ80\\lnk64.xcl"},
      {1, 1, "$TOOLKIT_DIR$\\UCXZ80\\lnk64b.xcl"},
      // An item without a known id (here: no item at all) gives the directory.
      {2, 0, "$TOOLKIT_DIR$\\UCXZ80\\"},
      {0, 0xFFFFFFFF, "$TOOLKIT_DIR$\\UCXZ80\\"},
  };
  for (const auto& c : cases) {
    // A new configuration for each row starts from the defaults. Processor picks the stem and
    // memory 1 adds a "b", so {1, 1} gives lnk64b.xcl.
    FakeConfiguration config;
    select(config, OGVariantProcessor, c.processor);
    select(config, OGVariantMemory, c.memory);
    EXPECT_EQ(DefaultLinkerCommandFile(config), c.file) << c.processor << "/" << c.memory;
  }
}

}  // namespace
