#include "ide/gui/num_edit.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiNumEdit, ParsesThreeRadixes) {
  struct Case {
    const char* text;
    bool valid;
    std::uint32_t value;
    int radix;
  };
  const Case cases[] = {
      {"0x", true, 0, 16},        {"0", true, 0, 10},          {"", true, 0, 10},
      {"08", false, 0, 0},        {"017", true, 15, 8},        {" 12 ", true, 12, 10},
      {"1 2", false, 0, 0},       {"0XaBc", true, 2748, 16},   {"-1", false, 0, 0},
      {"4294967295", true, 4294967295u, 10}, {"4294967296", false, 0, 0}, {"0x100000000", false, 0, 0},
      {"12g", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 77;
    int radix = 0;
    EXPECT_EQ(ParseNumberText(c.text, value, radix) != 0, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(radix, c.radix) << c.text;
    }
  }
}

TEST(GuiNumEdit, FormatsAndReadsBack) {
  struct Case {
    std::uint32_t value;
    int radix;
    const char* text;
  };
  const Case cases[] = {{0, 8, "00"}, {0, 16, "0x0"}, {2748, 16, "0xABC"}, {4294967295u, 10, "4294967295"},
                        {2147483648u, 10, "2147483648"}, {8, 8, "010"}};
  for (const Case& c : cases) {
    CGmNumEdit edit;
    ASSERT_TRUE(edit.SetValue(c.value, c.radix));
    CString text;
    EXPECT_TRUE(edit.GetText(text));
    EXPECT_EQ(text, c.text);
    std::uint32_t value = 0;
    int radix = 0;
    EXPECT_TRUE(edit.GetValue(value, radix));
    EXPECT_EQ(value, c.value);
  }
  CGmNumEdit edit(16);
  edit.SetText("keep");
  EXPECT_FALSE(edit.SetValue(5, 2));
  CString text;
  EXPECT_FALSE(edit.GetText(text));
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(edit.SetValue(255));
  edit.GetText(text);
  EXPECT_EQ(text, "0xFF");
  edit.SetText("");
  std::uint32_t value = 0;
  EXPECT_FALSE(edit.GetValue(value));
}

TEST(GuiNumEdit, KeystrokeThatSpoilsTheTextIsRefused) {
  CGmNumEdit edit;
  edit.SetText("0x1");
  const std::size_t beeps = fake_window::BeepCount();
  SendWindowMessage(edit.GetSafeHwnd(), WM_CHAR, 'f');
  CString text;
  edit.GetText(text);
  EXPECT_EQ(text, "0x1f");
  EXPECT_EQ(fake_window::BeepCount(), beeps);
  SendWindowMessage(edit.GetSafeHwnd(), WM_CHAR, 'g');
  edit.GetText(text);
  EXPECT_EQ(text, "0x1f");
  EXPECT_EQ(fake_window::BeepCount(), beeps + 1);
  EXPECT_EQ(edit.SelStart(), 0);
  EXPECT_EQ(edit.SelEnd(), -1);
}

}  // namespace
