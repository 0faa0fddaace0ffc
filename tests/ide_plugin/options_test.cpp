/*
 * Exercises what the option kinds have in common: a COHConf declaration supplies a descriptor, the
 * descriptor creates options, and an option gives words, resets, normalises, copies itself and
 * reads its value record. Created and cloned options belong to the caller, so the tests hold them
 * in unique_ptr, declared after the declaration they come from. Most of these options are not kept
 * in the FakeConfiguration, which then serves as context and records which options were stored.
 */
#include "ide/plugin/declarations.h"

#include <gtest/gtest.h>

#include <memory>

#include "ide/gui/memory_stream.h"
#include "tests/ide_plugin/fake_configuration.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Declarations that pass a count of 1 use just the first id.
const int kIds[] = {1172, 0, 1073};

// Each id equals its item's index, so a default given as an id reads the same as a position.
const ListItem kItems[] = {
    {"Zero", "-z0", 0},
    {"One", "-z1", 1},
    {"Two", "-z2", 2},
};

TEST(PluginDescriptors, CheckDefaultsControlsAndEntries) {
  COHConf::Check check("K", 1, 3, kIds, SwitchEntry(), "-k", 0, 1, nullptr);
  COHOptionDescriptor* d = check.Descriptor();
  EXPECT_EQ(d->GetKey(), "K");
  EXPECT_EQ(d->IsOverridable(), 1);
  EXPECT_TRUE(d->OwnsControl(1073));
  EXPECT_TRUE(d->OwnsControl(0));  // the placeholder is one of its ids
  EXPECT_FALSE(d->OwnsControl(1074));

  // Argument 0 takes the first default and 1 the second; CreateSecondOption also takes the second.
  std::unique_ptr<COHOption> first(d->CreateOption(0));
  std::unique_ptr<COHOption> second(d->CreateOption(1));
  std::unique_ptr<COHOption> other(d->CreateSecondOption());
  EXPECT_EQ(static_cast<COHCheckOption&>(*first).Value(), 0);
  EXPECT_EQ(static_cast<COHCheckOption&>(*second).Value(), 1);
  EXPECT_EQ(static_cast<COHCheckOption&>(*other).Value(), 1);
  EXPECT_EQ(first->GetDescriptor(), d);

  // The unchecked entry was not given: unchecked adds no word.
  FakeConfiguration config;
  CStringList words;
  first->AppendCommandLine(words, config);
  EXPECT_TRUE(words.IsEmpty());
  second->AppendCommandLine(words, config);
  // AppendCommandLine adds to the list it is given, so a count of 1 also confirms that the
  // unchecked option added nothing.
  EXPECT_EQ(words.GetCount(), 1);
  EXPECT_EQ(words.GetHead(), "-k");
}

// The version byte is reported as a signed number, so 0xFF appears as -1 in the message.
TEST(PluginDescriptors, FormatVersionOtherThanOneIsRefusedWithTheKey) {
  COHConf::Check check("K", 0, 1, SwitchEntry(), 0, nullptr);
  const struct {
    Bytes record;
    const char* message;
  } cases[] = {
      {{0x02}, "Should not happen: Unsupported option descriptor format version 2 for 'K'"},
      {{0xFF}, "Should not happen: Unsupported option descriptor format version -1 for 'K'"},
  };
  for (const auto& c : cases) {
    CGuMemoryStream stream(c.record);
    try {
      check.Descriptor()->Read(stream, 1);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const CGiMessageException& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
    }
  }
  CGuMemoryStream nothing;
  check.Descriptor()->Read(nothing, 0);  // absent: nothing is read
  CGuMemoryStream out;
  check.Descriptor()->Write(out);
  // A check descriptor has no data beyond its format version, so its record is that single byte.
  EXPECT_EQ(out.Bytes(), Bytes{0x01});
}

TEST(PluginOptions, AssignToCopiesOnlyWhenTheValuesDiffer) {
  COHConf::List list("L", 0, 1, kIds, 3, kItems, 1, 1, nullptr);
  std::unique_ptr<COHOption> a(list.Descriptor()->CreateOption(0));
  std::unique_ptr<COHOption> b(a->Clone());
  // The result tells whether the target was changed; a fresh clone is equal, so nothing is copied.
  EXPECT_FALSE(a->AssignTo(*b));
  auto& source = static_cast<COHListOption&>(*a);
  // The selected value stays 1 on both sides. A difference in the enabled flags alone must be
  // enough to cause the copy.
  source.Value().enabled[2] = 0;
  EXPECT_TRUE(a->AssignTo(*b));
  EXPECT_EQ(static_cast<COHListOption&>(*b).Value(), source.Value());
  EXPECT_EQ(static_cast<COHListOption&>(*b).Value().value, 1u);
}

// A behaviour that supplies its own value on reset.
class ResetToSeven : public COHConf::Edit::defaultBehavior {
 public:
  // Returning true makes the reset keep the text set here instead of the declared default.
  bool AdjustOnReset(CString& value, ConfigurationContext&) override {
    value = "7";
    return true;
  }
};

TEST(PluginOptions, ResetUsesTheBehavioursValueOrTheDeclaredDefault) {
  COHConf::Edit plain("Plain", 0, 1, kIds, SwitchEntry(), "a", "b", nullptr);
  COHConf::Edit supplied("Supplied", 0, 1, kIds, SwitchEntry(), "a", "b", new ResetToSeven);
  FakeConfiguration config;
  std::unique_ptr<COHOption> p(plain.Descriptor()->CreateOption(0));
  // Index 1 resets to the second default, "b". Taking a declared default does not store the
  // option, whereas a value supplied by a behaviour is stored once, as the second half shows.
  p->ResetToDefault(config, 1);
  EXPECT_EQ(static_cast<COHEditOption&>(*p).Value(), "b");
  EXPECT_TRUE(config.stored.empty());
  std::unique_ptr<COHOption> s(supplied.Descriptor()->CreateOption(0));
  s->ResetToDefault(config, 1);
  EXPECT_EQ(static_cast<COHEditOption&>(*s).Value(), "7");
  EXPECT_EQ(config.stored, std::vector<COHOption*>{s.get()});
}

TEST(PluginOptions, EditTextOperationsForTheIde) {
  COHConf::Edit exe("ExePath", 0, 1038, 1010, SwitchEntry(), "Exe", "ExeDbg", nullptr);
  // The text operations are a separate interface that the descriptor has to implement as well; the
  // cast gives null if it does not, and the assertion then ends the test before the pointer is
  // used.
  auto* text_ops = dynamic_cast<COHEditDescriptorA*>(exe.Descriptor());
  ASSERT_NE(text_ops, nullptr);
  std::unique_ptr<COHOption> option(exe.Descriptor()->CreateOption(0));
  text_ops->SetTextFromDefault(0, "", *option);
  CString text;
  text_ops->GetText(*option, text);
  EXPECT_EQ(text, "Exe");
  // The given text goes in front of the chosen default: "D:\" and the second default make
  // "D:\ExeDbg".
  text_ops->SetTextFromDefault(1, "D:\\", *option);
  text_ops->GetText(*option, text);
  EXPECT_EQ(text, "D:\\ExeDbg");
  // The id was passed as a plain number instead of an array and is still found.
  EXPECT_TRUE(exe.Descriptor()->OwnsControl(1010));
}

TEST(PluginOptions, RadioNormalizeMovesOffADisabledButton) {
  const int buttons[] = {10, 11, 12};
  COHConf::Radio radio("R", 0, 3, 3, buttons, nullptr, 0, 0, nullptr);
  FakeConfiguration config;
  std::unique_ptr<COHOption> option(radio.Descriptor()->CreateOption(0));
  auto& state = static_cast<COHRadioOption&>(*option).Value();
  // Button 0 is now both selected and disabled, so Normalize has to move to 1, the first enabled
  // button.
  state.enabled = {0, 1, 1};
  option->Normalize(config);
  EXPECT_EQ(state.value, 1);
  EXPECT_EQ(config.stored.size(), 1u);
  // The selection is already enabled, so a repeated call must not store the option again.
  option->Normalize(config);
  EXPECT_EQ(config.stored.size(), 1u);
  // No switch entries declared: no words in any state.
  CStringList words;
  option->AppendCommandLine(words, config);
  EXPECT_TRUE(words.IsEmpty());
}

TEST(PluginOptions, ValueRecordsReadBackAndUnfitValuesTakeTheFirstDefault) {
  COHConf::Check check("C", 0, 1, SwitchEntry(), 1, nullptr);
  const int buttons[] = {10, 11};
  COHConf::Radio radio("R", 0, 2, 2, buttons, nullptr, 1, 0, nullptr);
  COHConf::List list("L", 0, 1, kIds, 3, kItems, 2, 0, nullptr);
  COHConf::Edit edit("E", 0, 1, kIds, SwitchEntry(), "d", "d", nullptr);
  // After version byte 1, a check or radio value takes one byte, a list index four with the high
  // byte first, and a text its four-byte length and characters. Values out of range fall back to
  // the first default: index 3 of a three-item list becomes 2. Index 0xFFFFFFFF means no selection
  // and is kept.
  const struct {
    COHOptionDescriptor* descriptor;
    Bytes record;
    std::string value;  // what the option holds afterwards
  } cases[] = {
      {check.Descriptor(), {1, 0}, "0"},
      {check.Descriptor(), {1, 5}, "1"},
      {radio.Descriptor(), {1, 0}, "0"},
      {radio.Descriptor(), {1, 2}, "1"},
      {list.Descriptor(), {1, 0, 0, 0, 1}, "1"},
      {list.Descriptor(), {1, 0, 0, 0, 3}, "2"},
      {list.Descriptor(), {1, 0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
      {edit.Descriptor(), {1, 0, 0, 0, 3, 'E', 'x', 'e'}, "Exe"},
  };
  auto value_of = [](COHOption& o) -> std::string {
    if (auto* c = dynamic_cast<COHCheckOption*>(&o)) return std::to_string(c->Value());
    if (auto* r = dynamic_cast<COHRadioOption*>(&o)) return std::to_string(r->Value().value);
    if (auto* l = dynamic_cast<COHListOption*>(&o)) return std::to_string(l->Value().value);
    // Edit is the one kind left in the table here, which the unchecked cast depends on.
    return static_cast<COHEditOption&>(o).Value().str();
  };
  for (const auto& c : cases) {
    // Starting from the second default tells a fallback from a value left alone: the radio starts
    // at 0 and must end at 1, the list starts at 0 and must end at 2.
    std::unique_ptr<COHOption> option(c.descriptor->CreateOption(1));
    CGuMemoryStream in(c.record);
    option->ReadValue(in, 0);
    EXPECT_EQ(value_of(*option), c.value) << c.descriptor->GetKey().str();
    // The record is used up even when its value was unfit, so a following record would be read
    // from its proper start.
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(PluginOptions, WrongValueVersionChangesNothing) {
  COHConf::Edit edit("E", 0, 1, kIds, SwitchEntry(), "keep", "keep", nullptr);
  std::unique_ptr<COHOption> option(edit.Descriptor()->CreateOption(0));
  // Apart from the version 2, this is a well-formed record for the text "x". The version has to be
  // checked before the value is replaced, or "keep" would be lost.
  CGuMemoryStream in(Bytes{2, 0, 0, 0, 1, 'x'});
  try {
    option->ReadValue(in, 0);
    ADD_FAILURE() << "version 2 accepted";
  } catch (const CGiMessageException& e) {
    EXPECT_EQ(e.GetMessage(), "Read option: cannot read versions other than 1");
  }
  EXPECT_EQ(static_cast<COHEditOption&>(*option).Value(), "keep");
}

TEST(PluginDeclarations, ListWithoutItemsIsRefused) {
  // The constructor itself throws, so no list without items comes into being.
  EXPECT_THROW(COHConf::List("Empty", 0, 1, kIds, 0, nullptr, 0, 0, nullptr), CGiMessageException);
}

}  // namespace
