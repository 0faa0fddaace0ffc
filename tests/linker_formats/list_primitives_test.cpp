/*
 * Checks the text that the listing helpers produce, in HTML and in plain text, by exact
 * comparison. The fixture directs the helpers into a string sink, and each test calls them and
 * reads the sink back through text(). Output accumulates in that sink, so a test either expects
 * everything written so far or sets the length to 0 between steps. The last test removes the sink
 * and follows the same helpers into a file.
 */
#include "linker/output/list_primitives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats_test_support.h"
#include "linker/driver/files.h"
#include "linker/driver/text_sink.h"

namespace {

class ListPrimitivesTest : public formats_test::LinkerRunTest {
 protected:
  // The base is set up first and torn down last. TearDown resets the list helpers before it closes
  // the sink, because they were given that pointer here.
  void SetUp() override {
    LinkerRunTest::SetUp();
    sink_ = linker::sink_open_string();
    linker::set_list_sink(sink_);
  }
  void TearDown() override {
    linker::reset_list_primitives();
    linker::sink_close(sink_);
    LinkerRunTest::TearDown();
  }
  std::string text() const { return linker::sink_get_string(sink_); }
  linker::TextSink* sink_ = nullptr;
};

TEST_F(ListPrimitivesTest, HtmlHeadingsAndTables) {
  linker::list_section_heading("Segments in Address Order", true);
  EXPECT_EQ(text(),
            "<p><hr><p>\n<h2><a name=\"Segments in Address Order\">Segments in Address Order"
            "</a></h2>\n\n");
  sink_->length = 0;
  // The colour is a plain number printed as hex: 10475893 is 0x9fd975. With a null caption the
  // table opens without a heading row; the next call has a caption and gets a row that spans its 6
  // columns.
  linker::list_table_begin("Call Graph", nullptr, 8, 10475893, true);
  EXPECT_EQ(text(),
            "<p><hr><p>\n<h2><a name=\"Call Graph\">Call Graph</a></h2>\n\n"
            "<table bgcolor=\"#9fd975\" border=1 cellpadding=2>\n");
  sink_->length = 0;
  linker::list_table_begin("Checksums", "Symbol & value", 6, 0xc0c0c0, true);
  EXPECT_EQ(text(),
            "<p><hr><p>\n<h2><a name=\"Checksums\">Checksums</a></h2>\n\n"
            "<table bgcolor=\"#c0c0c0\" border=1 cellpadding=2>\n"
            "<tr>\n  <th colspan=6><font size=3><b>Symbol &amp; value</b></font>\n");
}

TEST_F(ListPrimitivesTest, CellsAndAnchors) {
  // The number after the tag selects the font size, 0 giving size 2 and 1 giving size 3. The cell
  // is left without a closing td tag, and a null format yields an empty cell.
  linker::html_font_printf(sink_, "td align=right", 0, "%lX", 0x1FFUL);
  linker::html_font_printf(sink_, "td", 1, nullptr);
  // The flag chooses between the two ends of a link: true writes the name that is jumped to, false
  // an href to it with a leading #. Both must build the same string, here CG\7, or the link leads
  // nowhere.
  linker::html_anchor("CG\\", true, sink_, nullptr, "7", "*");
  linker::html_anchor("CG\\", false, sink_, nullptr, "7", "(to first)");
  // Markup characters are escaped in the link target as well as in the visible text, so a quote in
  // a symbol name cannot end the attribute early.
  linker::list_module_anchor("a<b\"", false, "m&n");
  linker::list_module_anchor("start", true, "m");
  EXPECT_EQ(text(),
            "  <td align=right><font size=2>1FF</font>\n"
            "  <td><font size=3></font>\n"
            "<a name=\"CG\\7\">*</a>"
            "<a href=\"#CG\\7\">(to first)</a>"
            "<a href=\"#MM\\m&amp;n\\a&lt;b&quot;\">a&lt;b&quot;</a>"
            "<a name=\"MM\\m\\start\">start</a>");
}

TEST_F(ListPrimitivesTest, TheLineBufferGoesOutAsOneLine) {
  linker::sink_printf(linker::list_line_buffer(), "%-10s %08lX", "CODE", 0x100UL);
  linker::list_put_line();
  linker::list_put_line();  // emptied: an empty line
  EXPECT_EQ(text(), "CODE       00000100\n\n");
  const std::string wide(500, 'x');  // the buffer grows
  linker::sink_printf(linker::list_line_buffer(), "%s", wide.c_str());
  linker::list_put_line();
  EXPECT_EQ(text(), "CODE       00000100\n\n" + wide + "\n");
}

TEST_F(ListPrimitivesTest, TextHeadingsAreFramedToTheListWidth) {
  // The frame is 80 wide with 78 columns between the # signs. The title has 10 characters, which
  // leaves 68 blanks, 34 on each side. The column count and colour leave no trace in text mode.
  linker::list_table_begin("Module Map", "Caption line", 4, 0, false);
  const std::string border(80, '#');
  const std::string empty = "#" + std::string(78, ' ') + "#";
  const std::string title = "#" + std::string(34, ' ') + "Module Map" + std::string(34, ' ') + "#";
  EXPECT_EQ(text(), border + "\n" + empty + "\n" + title + "\n" + empty + "\n" + border +
                        "\n\nCaption line\n\n");
}

TEST_F(ListPrimitivesTest, WithoutASinkTheyWriteToTheListFile) {
  linker::set_list_sink(nullptr);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  linker::set_list_file(file, true);
  linker::list_section_heading("Memory Summary", true);
  linker::sink_printf(linker::list_line_buffer(), "done");
  linker::list_put_line();
  // The helpers are detached from the file before it is read and closed. The rewind is also
  // required by C between writing to a stream and reading from it.
  linker::set_list_file(nullptr, false);
  std::rewind(file);
  std::string written;
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(written,
            "<p><hr><p>\n<h2><a name=\"Memory Summary\">Memory Summary</a></h2>\n\ndone\n");
}

}  // namespace
