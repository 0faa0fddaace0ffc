#include "linker/driver/text_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "linker/driver/forwarding_streambuf.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker::GeTextCell;
using linker::GeTextRow;
using linker::GeTextTable;

GeTextRow row_of(std::initializer_list<const char*> texts, int horizontal = GeTextCell::kLeft) {
  GeTextRow row;
  for (const char* text : texts) GeTextTable::AddCell(row, text, horizontal);
  return row;
}

std::string print(const GeTextTable& table, int indentation = 0) {
  std::ostringstream out;
  table.Print(out, 2, indentation);
  return out.str();
}

GeTextTable name_size_table() {
  GeTextTable table(row_of({"Name", "Size"}));
  GeTextRow data;
  GeTextTable::AddCell(data, "main", GeTextCell::kLeft);
  GeTextTable::AddCell(data, "0x10", GeTextCell::kRight);
  table.rows.push_back(data);
  return table;
}

TEST(TextTableTest, HeadingRuleAndNoTrailingBlanks) {
  GeTextTable table = name_size_table();
  EXPECT_EQ(print(table), "Name  Size\n----  ----\nmain  0x10\n");
  EXPECT_EQ(print(table, 2), "  Name  Size\n  ----  ----\n  main  0x10\n");
  table.rows.push_back(row_of({"x", "1"}));
  table.rows.back()[1].horizontal = GeTextCell::kRight;
  table.rows.push_back(row_of({"", ""}));  // no lines at all
  EXPECT_EQ(print(table), "Name  Size\n----  ----\nmain  0x10\nx        1\n");
}

TEST(TextTableTest, WideCaptionShiftsTheBody) {
  GeTextTable table = name_size_table();
  table.caption = "A caption of twenty";  // 19 wide, table 10: body moves by 4
  EXPECT_EQ(print(table), "A caption of twenty\n\n"
                          "    Name  Size\n    ----  ----\n    main  0x10\n");
  table.caption = "Cap";
  EXPECT_EQ(print(table), "   Cap\n\nName  Size\n----  ----\nmain  0x10\n");
}

TEST(TextTableTest, SpanningCellWidensTheLastColumn) {
  GeTextTable table;
  table.rows.push_back(row_of({"abc", "def"}));
  GeTextRow wide = row_of({"0123456789"});
  wide[0].column_span = 2;
  table.rows.push_back(wide);
  table.rows.push_back(row_of({"x", "y"}));
  EXPECT_EQ(print(table), "abc  def\n0123456789\nx    y\n");

  // Right alignment widens the first column, center spreads the shortfall.
  table.rows[1][0].horizontal = GeTextCell::kRight;
  EXPECT_EQ(print(table), "abc    def\n0123456789\nx      y\n");
  table.rows[1][0].horizontal = GeTextCell::kCenter;
  EXPECT_EQ(print(table), "abc   def\n0123456789\nx     y\n");
}

TEST(TextTableTest, RowSpansAndVerticalAlignment) {
  GeTextTable table;
  GeTextRow first = row_of({"a\nb\nc", "1"});
  first[0].row_span = 2;
  table.rows.push_back(first);
  table.rows.push_back(row_of({"2"}));  // goes to column 1: column 0 is taken
  EXPECT_EQ(print(table), "a  1\nb  2\nc\n");  // top: the last row gets the extra line

  GeTextTable bottom;
  GeTextRow cell = row_of({"x", "1\n2\n3"});
  cell[0].vertical = GeTextCell::kBottom;
  bottom.rows.push_back(cell);
  EXPECT_EQ(print(bottom), "   1\n   2\nx  3\n");
  bottom.rows[0][0].vertical = GeTextCell::kMiddle;
  EXPECT_EQ(print(bottom), "   1\nx  2\n   3\n");
}

TEST(TextTableTest, FillAndRuleAboveCells) {
  GeTextTable table;
  table.rows.push_back(row_of({"abcd", "ef"}));
  GeTextRow fill = row_of({"=-"});
  fill[0].kind = GeTextCell::kFill;
  fill[0].column_span = 2;
  table.rows.push_back(fill);
  GeTextRow above = row_of({"xy"});
  above[0].kind = GeTextCell::kHeadingRuleAbove;
  table.rows.push_back(above);
  EXPECT_EQ(print(table), "abcd  ef\n=-=-=-=-\n--\nxy\n");
}

class TextTableErrorTest : public linker_test::LinkerRunTest {};

TEST_F(TextTableErrorTest, UnknownAlignmentIsAnInternalError) {
  GeTextTable table = name_size_table();
  table.rows[1][0].horizontal = 7;
  auto run = linker_test::capture([&] { print(table); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("In function: \nDiagnostic: Unknown alignment\nP0: 0    P1: 0"),
            std::string::npos);
  GeTextTable spanning;
  GeTextRow wide = row_of({"0123456789"});
  spanning.rows.push_back(row_of({"a", "b"}));
  wide[0].column_span = 2;
  wide[0].horizontal = 9;
  spanning.rows.push_back(wide);
  run = linker_test::capture([&] { print(spanning); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Diagnostic: GeTextTable - unknown alignment\n"), std::string::npos);
}

TEST(TextTableTest, HtmlCells) {
  GeTextTable table;
  table.rows.push_back(row_of({"a<b"}, GeTextCell::kRight));
  std::ostringstream out;
  table.HtmlTableAttributes(out);
  EXPECT_EQ(out.str(), "<table bgcolor=\"#d0d0d0\" border=1 cellpadding=2>\n<tr>\n"
                       "<td align=right valign=top><font size=2>a&lt;b</font></td>\n"
                       "</tr>\n</table>\n");

  GeTextTable other(row_of({"H"}));
  other.caption = "x & y";
  GeTextRow row = row_of({"", "a b\nc>"}, GeTextCell::kCenter);
  row[1].column_span = 2;
  row[1].row_span = 3;
  row[1].vertical = GeTextCell::kMiddle;
  other.rows.push_back(row);
  std::ostringstream html;
  other.PrintHtml("border=0", html, 0);
  EXPECT_EQ(html.str(), "<table border=0>\n<caption><em>x&nbsp;&amp;&nbsp;y</em></caption>\n"
                        "<tr>\n<th align=left valign=top>H</th>\n</tr>\n"
                        "<tr>\n<td align=center valign=top>&nbsp;</td>\n"
                        "<td colspan=2 rowspan=3 align=center>a&nbsp;b<br>c&gt;</td>\n</tr>\n"
                        "</table>\n");
}

TEST(ForwardingStreambufTest, ForwardsAndGivesTheBufferBack) {
  std::ostringstream out;
  out << "a";
  {
    linker::GeForwardingStreambuf forward(out);
    EXPECT_EQ(static_cast<std::ios&>(out).rdbuf(), static_cast<std::streambuf*>(&forward));
    EXPECT_NE(forward.previous(), nullptr);
    out << "bc" << 12;
    out.put('!');
    out.flush();
    EXPECT_TRUE(out.good());
  }
  out << "d";
  EXPECT_EQ(out.str(), "abc12!d");

  std::istringstream in("xy");
  {
    linker::GeForwardingStreambuf forward(in);
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(in.peek(), 'y');
  }
  EXPECT_EQ(in.get(), 'y');

  std::ostream orphan(nullptr);
  {
    linker::GeForwardingStreambuf forward(orphan);
  }
  EXPECT_TRUE(orphan.bad());

  linker::GeFresh_ostrstream fresh;
  fresh << "text " << 42;
  EXPECT_EQ(linker::fresh_stream_text(fresh), "text 42");
}

}  // namespace
