#include "linker/driver/list_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_handlers.h"
#include "linker/output/html_text.h"
#include "option_test_support.h"

namespace {

class ListFrameTest : public options_test::LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    linker::set_list_file(nullptr, false);
    std::fclose(file_);
    LinkerTest::TearDown();
  }
  void open(bool html = false) { linker::set_list_file(file_, html); }
  std::string written() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  }
  std::FILE* file_ = nullptr;
};

TEST_F(ListFrameTest, RowsAreEightyWideAndWrap) {
  open();
  linker::list_row("Link time", "01/Jan/1970  00:00:00", false);
  linker::list_row("MISRA-C 1998 Rules:", "", false);
  linker::list_row(nullptr, "Format: debug", false);
  linker::list_row("Output file 1", std::string(100, 'x').c_str(), false);
  const std::vector<std::string> got = lines(written());
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], "#           Link time     =  01/Jan/1970  00:00:00" + std::string(29, ' ') + "#");
  EXPECT_EQ(got[1].substr(0, 38), "#           MISRA-C 1998 Rules:       ");
  EXPECT_EQ(got[2].substr(0, 42), "#                            Format: debug");
  EXPECT_EQ(got[3], "#           Output file 1 =  " + std::string(49, 'x') + " #");
  EXPECT_EQ(got[4], "#" + std::string(28, ' ') + std::string(49, 'x') + " #");
  EXPECT_EQ(got[5], "#" + std::string(28, ' ') + "xx" + std::string(48, ' ') + "#");
  for (const std::string& line : got) {
    EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_EQ(line.back(), '#') << line;
  }
}

TEST_F(ListFrameTest, PagesOfTenLines) {
  linker::handle_page_option("10");
  open();
  linker::list_header(false);
  for (int i = 0; i < 20; ++i) {
    std::fputs("text", file_);
    linker::list_line_end();
  }
  const std::string text = written();
  const std::string page_header =
      "\f" + std::string(30, ' ') + "- Cross-reference -" + std::string(22, ' ') + "Page    1\n\n";
  ASSERT_EQ(text.rfind(page_header, 0), 0u);
  // The page header counts two lines; 8 more fill a page.
  std::vector<std::size_t> feeds;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', at + 1)) {
    feeds.push_back(at);
  }
  ASSERT_EQ(feeds.size(), 4u);
  for (std::size_t i = 1; i < feeds.size(); ++i) {
    const std::string page = text.substr(feeds[i - 1], feeds[i] - feeds[i - 1]);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 10) << i;
  }
  EXPECT_NE(text.find("Page    4\n\n"), std::string::npos);
}

TEST_F(ListFrameTest, NoPagingWithoutPageLength) {
  open();
  linker::list_header(false);
  for (int i = 0; i < 200; ++i) linker::list_line_end();
  const std::string text = written();
  EXPECT_EQ(text.find('\f'), std::string::npos);
  const std::vector<std::string> got = lines(text);
  EXPECT_EQ(got[0], std::string(80, '#'));
  EXPECT_EQ(got[2].rfind("#      TOVIK Universal Linker V5.0.0.2/W32 ", 0), 0u);
}

TEST_F(ListFrameTest, CommandLineWordsFillTheLines) {
  std::vector<std::string> words = {"tovik", "-S", "-!", "hidden", "-!", "two words", "-cz80"};
  for (int i = 0; i < 12; ++i) words.push_back("file" + std::to_string(i) + ".r01");
  words.push_back(std::string(120, 'L'));
  linker::ArgumentWord* first = linker::argument_list_from_words(words);
  linker::ArgumentWord* s = first->next;
  s->markers = 1 | 2;                      // "-S" alone came from TOVIK_ENVPAR
  s->next->next->next->next->markers = 4;  // "two words" opens a command file
  s->next->next->next->next->next->markers = 8;
  linker::set_invocation_arguments(first->next);
  open();
  linker::list_row("Command line", nullptr, false);
  linker::write_command_line(false);
  const std::vector<std::string> got = lines(written());
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[0].rfind("#           Command line     [-S] (\"two words\" -cz80) file0.r01 ", 0),
            0u)
      << got[0];
  EXPECT_EQ(got.back(), "#" + std::string(78, ' ') + "#");
  std::string all;
  for (const std::string& line : got) {
    EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_EQ(line.back(), '#') << line;
    all += line;
  }
  EXPECT_EQ(all.find("hidden"), std::string::npos);
  EXPECT_NE(all.find("file11.r01"), std::string::npos);
  EXPECT_NE(all.find(std::string(49, 'L')), std::string::npos);
}

TEST_F(ListFrameTest, HtmlRowsAndWords) {
  std::vector<std::string> words = {"tovik", "--misrac1998=1-3", "-o", "a<b c"};
  linker::set_invocation_arguments(linker::argument_list_from_words(words)->next);
  open(true);
  linker::list_row("List file", "m&1.html", true);
  linker::write_command_line(true);
  EXPECT_EQ(written(),
            "<tr valign=top>\n  <td><font size=2><b>List&nbsp;file</font></b>\n"
            "  <td><font size=2>m&amp;1.html</font>\n"
            "<code><b>--misrac1998</b>=1-3\n<b>-o</b>\n\"a&lt;b c\"\n</code>\n");
}

TEST_F(ListFrameTest, Quoting) {
  const struct {
    const char* text;
    bool html;
    const char* expected;
  } cases[] = {
      {"plain", false, "plain"},
      {"two words", false, "\"two words\""},
      {"say \"hi\"", false, "\"say \\\"hi\\\"\""},
      {"a<b&c>d", false, "a<b&c>d"},
      {"a<b&c>d", true, "a&lt;b&amp;c&gt;d"},
      {"line\nend", true, "line<br>end"},
      {"x \"<\"", true, "\"x \\\"&lt;\\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(linker::html_escape(c.text, c.html), c.expected) << c.text;
  EXPECT_EQ(linker::html_escape_characters("\"a b<\""), "\"a b&lt;\"");
}

TEST_F(ListFrameTest, DatesAndClosingCounts) {
  linker::set_output_test_mode(0);
  linker::take_list_date();
  const linker::ListDate& date = linker::list_date();
  EXPECT_EQ(date.day, 17);
  EXPECT_EQ(date.month, 8);
  EXPECT_STREQ(date.month_name, "Aug");
  EXPECT_EQ(date.year, 80);
  EXPECT_EQ(date.hour, 7);
  EXPECT_EQ(date.minute, 20);

  linker::terminal_output_flag = 0;
  open();
  auto quiet = options_test::capture([] { linker::print_error_counts(); });
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(written(), "\nErrors: none\nWarnings: none\n\n");

  linker::terminal_output_flag = 1;
  linker::set_list_file(nullptr, false);
  linker::forced_dump_flag = 1;
  auto counted = options_test::capture([] {
    linker::diag_text_arg(5, "sym");
    linker::report_error(46);
    linker::print_error_counts();
  });
  EXPECT_NE(counted.output.find("\nErrors: 1\nWarnings: none\n\n"), std::string::npos);
}

}  // namespace
