/*
 * Checks searching, splitting, joining and replacing of text, mostly from tables whose rows hold
 * the input and the expected result. Replacement is checked twice: on chosen rows, and against a
 * simple reference implementation over all short texts of two letters.
 */
#include "ide/gui/text_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiText, Find) {
  struct Case {
    const char* pattern;
    const char* text;
    int start;
    bool match_case, whole_word, forward;
    int expected;
  };
  // A forward match must begin at or after start, and a backward match must end at or before it.
  // In "ab ab" going back from 1 finds nothing, since the match at 0 ends at 2, while going back
  // from 2 finds it. In the first row the match at 2 touches '_' and '1', which count as word
  // characters, so the whole word is found at 7.
  const Case cases[] = {
      {"abc", "x_abc1 abc", 0, true, true, true, 7},
      {"ab", "ab ab ab", 5, true, false, false, 3},
      {"ABC", "xabc", 0, false, false, true, 1},
      {"abc", "abc", 0, true, true, true, 0},  // whole word at index 0 reads nothing before it
      {"ab", "ab ab", 1, true, false, true, 3},
      {"ab", "ab ab", 1, true, false, false, -1},
      {"ab", "ab ab", 2, true, false, false, 0},
      {"ab", "xab ab", 6, true, true, false, 4},
      {"b", "a\xE9" "b", 0, true, true, true, 2},  // a byte above 127 is no letter (C locale)
      {"zz", "abc", 0, true, false, true, -1},
      {"abc", "abc", 9, true, false, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindText(c.pattern, c.text, c.start, c.match_case, c.whole_word, c.forward), c.expected)
        << c.pattern << " in " << c.text << " from " << c.start;
}

std::vector<std::string> Words(const CStringList& list) {
  std::vector<std::string> words;
  for (const CString& s : list) words.push_back(s.str());
  return words;
}

TEST(GuiText, SplitHonoursQuotes) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> words;
    bool closed;
  };
  // A run of delimiters gives no empty words. A quote left open still delivers its word, here "b
  // c", and is reported by a zero return value.
  const Case cases[] = {
      {"a \"b c\" d", " ", {"a", "b c", "d"}, true},
      {"a \"b c", " ", {"a", "b c"}, false},
      {"  a,,b  ", " ,", {"a", "b"}, true},
      {"\"x\"", " ", {"x"}, true},
      {"whole text", "", {"whole text"}, true},
  };
  for (const Case& c : cases) {
    CStringList list;
    EXPECT_EQ(SplitText(c.text, list, c.delimiters, '"', '"') != 0, c.closed) << c.text;
    EXPECT_EQ(Words(list), c.words) << c.text;
  }
}

TEST(GuiText, JoinQuotesWordsWithSpecials) {
  CStringList list;
  list.AddTail("a b");
  list.AddTail("c");
  list.AddTail("d;e");
  // The old content must be replaced, not appended to. Of the three words "c" stays bare, as it
  // holds neither a space nor a semicolon.
  CString text = "old";
  JoinText(list, text, " ;", '<', '>', ',');
  EXPECT_EQ(text, "<a b>,c,<d;e>");
}

TEST(GuiText, ReplaceEnds) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    int count;
    const char* result;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", 3, "aaaaaa"},
      {"abc", "", "x", 0, "abc"},
      {"aaaa", "aa", "a", 3, "a"},  // restarts at the beginning after each replacement
      {"x.y.z", ".", "", 2, "xyz"},
      {"abab", "ab", "xaby", 2, "xabyxaby"},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_EQ(ReplaceText(text, c.find, c.replacement), c.count) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace

namespace {

// The rule as stated: replace the first occurrence, search again from the
// beginning, or after the inserted text when it holds the text to find.
int ReferenceReplace(std::string& text, const std::string& find, const std::string& replacement) {
  // If the replacement contains the text to find, restarting at 0 would match the inserted text
  // again and never end. For "a" to "aa" the search therefore goes on behind the insertion.
  const bool restart = replacement.find(find) == std::string::npos;
  int count = 0;
  for (std::size_t from = 0, at; (at = text.find(find, from)) != std::string::npos; ++count) {
    text.replace(at, find.size(), replacement);
    from = restart ? 0 : at + replacement.size();
  }
  return count;
}

TEST(GuiText, ReplaceMatchesTheRestartRuleOnSmallTexts) {
  // Every text of up to six letters over {a, b} against finds and
  // replacements that create new matches across the replaced boundary.
  const char* pairs[][2] = {{"ab", "b"}, {"ab", "ba"}, {"aa", "a"}, {"ab", ""}, {"ab", "xab"},
                            {"ba", "aab"}, {"a", "aa"}, {"aba", "ab"}, {"b", "bb"}};
  // There are 2^length texts of each length, 127 in all, and each one is run against all nine
  // pairs.
  for (int length = 0; length <= 6; ++length)
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::string text;
      // Bit i chooses letter i, so length 3 with bits 1 gives "baa".
      for (int i = 0; i < length; ++i) text += (bits >> i & 1) ? 'b' : 'a';
      for (const auto& pair : pairs) {
        std::string expected = text;
        int expected_count = ReferenceReplace(expected, pair[0], pair[1]);
        CString got = text.c_str();
        EXPECT_EQ(ReplaceText(got, pair[0], pair[1]), expected_count) << text << " " << pair[0] << ">" << pair[1];
        EXPECT_EQ(got.str(), expected) << text << " " << pair[0] << ">" << pair[1];
      }
    }
}

}  // namespace
