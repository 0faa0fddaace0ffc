#include "linker/driver/command_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;
using linker_test::kFatalLine;

struct Word {
  std::string text;
  int markers;
  std::uint32_t line;
  std::uint32_t column;
  bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << "{" << w.text << " m" << w.markers << " " << w.line << ":" << w.column << "}";
}

class TokenizerTest : public linker_test::LinkerRunTest {
 protected:
  // The words after the program name, with "end" standing after them.
  std::vector<Word> words_of_file(const std::string& text) {
    linker::ArgumentWord* first = linker::argument_list_from_words({"tovik", "end"});
    run = capture([&] { linker::tokenize_command_text(first, text, "t.xcl"); });
    return collect(first);
  }
  std::vector<Word> words_of_environment(const char* text) {
    linker::ArgumentWord* first = linker::argument_list_from_words({"tovik", "end"});
    run = capture([&] { linker::tokenize_environment_text(first, text); });
    return collect(first);
  }
  std::vector<Word> collect(linker::ArgumentWord* first) {
    std::vector<Word> out;
    for (auto* w = first->next; w != nullptr && std::string(w->text) != "end"; w = w->next) {
      out.push_back({w->text, w->markers, w->position().line, w->position().column});
      if (w->position().file) {
        EXPECT_EQ(*w->position().file, "t.xcl");
      }
    }
    return out;
  }
  linker_test::Captured run;
};

TEST_F(TokenizerTest, FileWordsKeepTheirPositionsAndMarkers) {
  EXPECT_EQ(words_of_file("-S\n// c\n  -T\n"),
            (std::vector<Word>{{"-S", 4, 1, 1}, {"-T", 8, 3, 3}}));
  EXPECT_EQ(words_of_file("one"), (std::vector<Word>{{"one", 12, 1, 1}}));
  EXPECT_EQ(words_of_file("a\tb  c\n\n d"),
            (std::vector<Word>{{"a", 4, 1, 1}, {"b", 0, 1, 3}, {"c", 0, 1, 6}, {"d", 8, 3, 2}}));
}

// The file-only rules, the quotes and the characters that are not blanks.
TEST_F(TokenizerTest, FileRules) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"-Tfoo//c\nbar", {"-Tfoobar"}},
      {"-Z(CODE)//comment\n=100-1FF\n", {"-Z(CODE)=100-1FF"}},
      {"a/* x\n y */b c", {"ab", "c"}},
      {"a/**/b", {"ab"}},
      {"a/*/ */b", {"ab"}},
      {"-T\\\nq", {"-Tq"}},
      {"a\\b \\", {"a\\b", "\\"}},
      {"a\\\\\nb", {"a\\b"}},
      {"x/y /", {"x/y", "/"}},
      {"\"-Ta\"\"b\"", {"-Ta\"b"}},
      {"\"a\\\"b\" \"a\\b\"", {"a\"b", "a\\b"}},
      {"\"a\"b c\"d e\"", {"ab", "cd e"}},
      {"\"\" x \"\"", {"x"}},
      {"\"a//b\"", {"a//b"}},
      {"a\rb\fc d", {"a\rb\fc", "d"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Word& w : words_of_file(c.text)) got.push_back(w.text);
    EXPECT_EQ(got, c.words) << c.text;
    EXPECT_EQ(run.status, -1) << c.text;
  }
}

TEST_F(TokenizerTest, ZeroByteEndsTheFile) {
  std::vector<Word> words = words_of_file(std::string("a b\0c d", 7));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1].text, "b");
}

TEST_F(TokenizerTest, EnvironmentTakesSlashAndBackslashAsText) {
  std::vector<Word> words = words_of_environment("-Ta\\b x//y \"q r\" \\\nz");
  std::vector<std::string> got;
  for (const Word& w : words) got.push_back(w.text);
  EXPECT_EQ(got, (std::vector<std::string>{"-Ta\\b", "x//y", "q r", "\\", "z"}));
  EXPECT_EQ(words.front().markers, 1);
  EXPECT_EQ(words.back().markers, 2);
}

TEST_F(TokenizerTest, ErrorsStopTheRunWithTheirPositions) {
  struct Case {
    const char* text;
    std::string output;
  } cases[] = {
      {"", "Error[e54]: Extended command line file t.xcl is empty\n"},
      {" // only\n/* a comment */ \n", "Error[e54]: Extended command line file t.xcl is empty\n"},
      {"-S\n  /* open", "\"t.xcl\", 2  Error[e98]: Unmatched /* comment in extended command file\n"},
      {"-S \"abc\ndef\"",
       "\"t.xcl\", 1  Error[e116]: Unmatched '\"' in extended command file or TOVIK_ENVPAR\n"},
      {"\n\n \"abc", "\"t.xcl\", 3  Error[e116]: Unmatched '\"' in extended command file or TOVIK_ENVPAR\n"},
      {"\"a\\", "\"t.xcl\", 1  Error[e116]: Unmatched '\"' in extended command file or TOVIK_ENVPAR\n"},
  };
  for (const Case& c : cases) {
    linker::reset_run_state();
    words_of_file(c.text);
    EXPECT_EQ(run.status, 3) << c.text;
    EXPECT_EQ(run.output, c.output + kFatalLine) << c.text;
  }
}

TEST_F(TokenizerTest, EnvironmentErrorsHaveNoFile) {
  words_of_environment("");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            std::string("Error[e55]: Extended command line variable TOVIK_ENVPAR is empty\n") + kFatalLine);
  linker::reset_run_state();
  words_of_environment("  \t ");
  EXPECT_EQ(run.status, 3);
  linker::reset_run_state();
  words_of_environment("-v \"x");
  EXPECT_EQ(run.output,
            std::string("Error[e116]: Unmatched '\"' in extended command file or TOVIK_ENVPAR\n") +
                kFatalLine);
}

TEST_F(TokenizerTest, LongWordsGrowTheBuffer) {
  std::string word(5000, 'x');
  std::vector<Word> words = words_of_file(word + " " + word + "y");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, word);
  EXPECT_EQ(words[1].text, word + "y");
  EXPECT_EQ(words[1].column, 5002u);
}

}  // namespace
