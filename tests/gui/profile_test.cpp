#include "ide/gui/profile.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/ide_gui/scratch.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GuiProfile, KeysAndSectionsInAFile) {
  ScratchDirectory dir;
  std::string file = dir / "p.ini";
  std::ofstream(file, std::ios::binary) << "; settings\r\n[Other]\r\nx = 1\r\n[Window]\r\nLeft=10\r\n\r\n";
  GwProfileSection section("window", file.c_str());
  CString value = "unchanged";
  EXPECT_TRUE(section.ReadEntry("LEFT", value));
  EXPECT_EQ(value, "10");
  EXPECT_TRUE(section.WriteEntry("Top", "20"));
  EXPECT_TRUE(section.WriteEntry("left", "11"));
  EXPECT_TRUE(section.WriteEntry("Empty", ""));
  value = "unchanged";
  EXPECT_FALSE(section.ReadEntry("Empty", value));  // an empty value reads as absent
  EXPECT_FALSE(section.ReadEntry("Missing", value));
  EXPECT_EQ(value, "unchanged");
  EXPECT_EQ(Slurp(file), "; settings\n[Other]\nx = 1\n[Window]\nleft=11\nTop=20\nEmpty=\n\n");
  EXPECT_TRUE(section.DeleteKey("TOP"));
  EXPECT_TRUE(section.DeleteSection());
  EXPECT_EQ(Slurp(file), "; settings\n[Other]\nx = 1\n");
  GwProfileSection fresh("New", (dir / "new.ini").c_str());
  EXPECT_TRUE(fresh.WriteEntry("k", "v"));
  EXPECT_EQ(Slurp(dir / "new.ini"), "[New]\nk=v\n");
  EXPECT_TRUE(fresh.ReadEntry("k", value, 2));  // cut to the buffer
  EXPECT_EQ(value, "v");
}

TEST(GuiProfile, StringListText) {
  CStringList list;
  ASSERT_TRUE(TextToValue("`a````b`", list));
  std::vector<std::string> read;
  for (const CString& s : list) read.push_back(s.str());
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b"}));
  CString text;
  ValueToText(list, text);
  EXPECT_EQ(text, "`a````b`");
  EXPECT_FALSE(TextToValue("```", list));
  EXPECT_FALSE(TextToValue("plain", list));
  EXPECT_EQ(list.GetCount(), 3);
  ValueToText(CStringList(), text);
  EXPECT_EQ(text, "");
}

TEST(GuiProfile, NumberTexts) {
  CString text;
  ValueToText(-5, text);
  EXPECT_EQ(text, "-5");
  ValueToText(static_cast<unsigned short>(65535), text);
  EXPECT_EQ(text, "65535");
  int i = 9;
  EXPECT_FALSE(TextToValue("x", i));
  EXPECT_EQ(i, 9);
  EXPECT_TRUE(TextToValue(" 42", i));
  EXPECT_EQ(i, 42);
  unsigned long ul = 0;
  EXPECT_TRUE(TextToValue("4000000000", ul));
  EXPECT_EQ(ul, 4000000000ul);
}

TEST(GuiProfile, PlacementNeedsAllTenFields) {
  WINDOWPLACEMENT p;
  p.flags = 77;
  EXPECT_FALSE(TextToValue("1,2,3,4,5,6,7,8,9", p));
  EXPECT_EQ(p.flags, 77u);
  EXPECT_EQ(p.length, 0u);
  ASSERT_TRUE(TextToValue("1,2,-3,4,5,6,7,8,9,10", p));
  EXPECT_EQ(p.length, 44u);
  EXPECT_EQ(p.ptMinPosition.x, -3);
  EXPECT_EQ(p.rcNormalPosition.bottom, 10);
  CString text;
  ValueToText(p, text);
  EXPECT_EQ(text, "1,2,-3,4,5,6,7,8,9,10");
}

TEST(GuiProfile, FontTextKeepsFaceNameAndAwkwardBytes) {
  LOGFONT font;
  font.lfHeight = -13;
  font.lfWeight = 700;
  font.lfItalic = 1;
  font.lfUnderline = 0;
  font.lfCharSet = ',';
  font.lfQuality = '#';
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
  CString text;
  ValueToText(font, text);
  EXPECT_EQ(text, std::string("-13,0,0,0,700,\x01,#00,#00,#2C,#00,#00,#,#00,Courier New"));
  LOGFONT back;
  ASSERT_TRUE(TextToValue(text, back));
  EXPECT_EQ(std::memcmp(&back, &font, sizeof font), 0);

  // The plain form, one character per byte field, still reads.
  ASSERT_TRUE(TextToValue("10,0,0,0,400,a,b,c,d,e,f,g,h,Mono", back));
  EXPECT_EQ(back.lfItalic, 'a');
  EXPECT_EQ(back.lfPitchAndFamily, 'h');
  EXPECT_STREQ(back.lfFaceName, "Mono");
  // A face name longer than the field is cut to 31 characters.
  ASSERT_TRUE(TextToValue("1,0,0,0,400,a,b,c,d,e,f,g,h," + std::string(40, 'F'), back));
  EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'F'));
  const char* bad[] = {"1,2,3", "1,0,0,0,400,a,b,c,d,e,f,g,h,", "1,0,0,0,400,ab,c,d,e,f,g,h,i,X"};
  for (const char* text : bad) EXPECT_FALSE(TextToValue(text, back)) << text;
  EXPECT_STREQ(back.lfFaceName, std::string(31, 'F').c_str());
}

}  // namespace
