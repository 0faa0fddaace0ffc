/*
 * Drives option behaviours through a FakeConfiguration: a test writes a value straight into an
 * option, then compares the words that option yields for a command line. The configuration makes
 * an option on the first lookup of its descriptor and hands out the same one afterwards, so a text
 * set for one table row stays until the next row overwrites it. The switch-building and integer
 * tests call their functions directly and need no configuration.
 */
#include "ide/plugin/behaviours.h"

#include <gtest/gtest.h>

#include "tests/ide_plugin/fake_configuration.h"

namespace {

const int kNoControls[] = {0};

COHOption& option_of(FakeConfiguration& config, COHOptionDescriptor* d) { return *config.GetOption(d); }

void set_text(FakeConfiguration& config, COHConf::Edit& edit, const char* text) {
  static_cast<COHEditOption&>(option_of(config, edit.Descriptor())).Value() = text;
}

// Mode 1 joins switch and value into one word, mode 2 gives two words, mode 0 none. An empty value
// is replaced by the entry's second text: "-l" with "-x" gives "-l", "-x", while "-O" with an
// empty second text stays "-O".
TEST(PluginSwitchArguments, ModesGiveNoneOneOrTwoWords) {
  const struct {
    SwitchEntry entry;
    const char* value;
    WordList words;
  } cases[] = {
      {SwitchEntry("-O", "", 1), "obj\\", {"-Oobj\\"}},
      {SwitchEntry("-O", "", 1), "", {"-O"}},
      {SwitchEntry("-l", "", 2), "a.map", {"-l", "a.map"}},
      {SwitchEntry("-l", "-x", 2), "", {"-l", "-x"}},
      {SwitchEntry("-O", "", 0), "v", {}},
      {SwitchEntry(nullptr), "v", {}},
  };
  for (const auto& c : cases) {
    CStringList list;
    AppendSwitchArguments(c.entry, list, c.value);
    WordList words;
    for (const CString& w : list) words.push_back(w.str());
    EXPECT_EQ(words, c.words) << c.entry.first.str() << " mode " << c.entry.mode;
  }
}

// Only the CR LF pair separates lines, so "A\nB" stays one word with the line feed inside. Leading
// blanks of a kept line survive. Path lines gain a closing backslash if they lack one, and
// "D:\lib\r" loses its stray CR first.
TEST(PluginLineBehaviours, EachNonBlankCrLfLineIsOneWord) {
  COHConf::Edit defines("Defines", 0, 1, kNoControls, "-D", "", "", new util::prefixedLinesBehavior);
  COHConf::Edit includes("Includes", 0, 1, kNoControls, "-I", "", "", new util::pathLinesBehavior);
  FakeConfiguration config;
  const struct {
    COHConf::Edit* edit;
    const char* text;
    WordList words;
  } cases[] = {
      {&defines, "A=1\r\n   \r\nB", {"-DA=1", "-DB"}},
      {&defines, "  X\r\n", {"-D  X"}},
      {&defines, "A\nB\r\n\r\n", {"-DA\nB"}},
      {&defines, "", {}},
      {&includes, "inc\r\ninc\\", {"-Iinc\\", "-Iinc\\"}},
      {&includes, "D:\\lib\r", {"-ID:\\lib\\"}},
  };
  for (const auto& c : cases) {
    set_text(config, *c.edit, c.text);
    EXPECT_EQ(config.Words(c.edit->Descriptor()), c.words) << c.text;
  }
}

TEST(PluginPathBehaviour, DirectoryTextEndsInBackslashOnTheBase) {
  COHConf::Edit directory("ObjPath", 0, 1, kNoControls, SwitchEntry(), "", "", nullptr);
  // The directory has no switch of its own; its text reaches the command line through this check's
  // behaviour, which takes the address of the edit declared before it.
  COHConf::Check object("Object", 0, 0, nullptr, SwitchEntry(), "-o", 1, 1, new util::pathBehavior(&directory));
  FakeConfiguration config;
  const struct {
    const char* text;
    const char* word;
  } cases[] = {
      {"", "-oD:\\proj\\"},
      {"E:\\out", "-oE:\\out\\"},
      {"obj\\", "-oD:\\proj\\obj\\"},
      {"..\\shared", "-oD:\\shared\\"},
  };
  // Relative text is joined to the base D:\proj, so "..\shared" climbs one level to D:\shared\,
  // while "E:\out" replaces the base altogether.
  for (const auto& c : cases) {
    set_text(config, directory, c.text);
    EXPECT_EQ(config.Words(object.Descriptor()), WordList{c.word}) << c.text;
  }
}

bool banked(ConfigurationContext&) { return false; }

TEST(PluginConditionalBehaviours, DisabledOptionsEmitNothing) {
  COHConf::Check gate("Gate", 0, 1, SwitchEntry(), 0, nullptr);
  // The follower is checked by default, so its missing word can come only from the unchecked gate.
  COHConf::Check follower("Follower", 0, 2, "-f", 1, new util::ifChecked<COHConf::Check>(&gate));
  const SwitchEntry states[] = {"-r0", "-r1"};
  const int buttons[] = {3, 4};
  COHConf::Radio radio("Radio", 0, 2, 2, buttons, states, 1, 1, new util::ifPred<COHConf::Radio>(banked));
  FakeConfiguration config;
  EXPECT_EQ(config.Words(follower.Descriptor()), WordList{});
  EXPECT_EQ(config.Words(radio.Descriptor()), WordList{});
  static_cast<COHCheckOption&>(option_of(config, gate.Descriptor())).Value() = 1;
  EXPECT_EQ(config.Words(follower.Descriptor()), WordList{"-f"});
}

// The prefix picks the number base: "010" fits 8 to 8 because it is octal. "0xFFFFFFFF" wraps to
// -1 in 32 bits, but "4294967296" needs a 33rd bit and is refused.
TEST(PluginValidation, IntegerRangeIn32Bits) {
  const struct {
    const char* text;
    std::int32_t minimum, maximum;
    bool accepted;
  } cases[] = {
      {"0x10", 10, 150, true},   {"150", 10, 150, true},     {"010", 8, 8, true},
      {" 12", 10, 150, true},    {"9", 10, 150, false},      {"151", 10, 150, false},
      {"12abc", 10, 150, false}, {"", 10, 150, false},       {"0x", 0, 150, false},
      {"-1", -5, 5, true},       {"0xFFFFFFFF", -1, -1, true}, {"4294967296", -1, 0x7FFFFFFF, false},
      {"--1", -5, 5, false},
  };
  for (const auto& c : cases) {
    // Seeded so that an accepted value can be seen to leave the message alone.
    CString message = "untouched";
    EXPECT_EQ(ValidateIntegerRange(c.text, c.minimum, c.maximum, message), c.accepted) << c.text;
    if (!c.accepted) {
      CString expected;
      // The %ld conversions need long arguments, hence the widening from 32 bits.
      expected.Format("The value in this field must be an integer between %ld and %ld.", long{c.minimum},
                      long{c.maximum});
      EXPECT_EQ(message, expected) << c.text;
    } else {
      EXPECT_EQ(message, "untouched");
    }
  }
  EXPECT_EQ(ParseOptionNumber("0x10"), 16u);
  EXPECT_EQ(ParseOptionNumber("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseOptionNumber("abc"), 0u);
  CString message;
  EXPECT_TRUE(AcceptAnyValue("anything", message));
}

}  // namespace
