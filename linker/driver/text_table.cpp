/*
 * Lays a table out as padded plain text or writes it as HTML. For plain text, build_grid gives
 * each cell its place, measure works out column widths and row heights, and Print then writes line
 * by line through write_row_line and a LineWriter. The steps must run in that order, as each reads
 * what the one before left in the Layout. HTML output skips the layout and passes spans and
 * alignments on as attributes.
 */
#include "linker/driver/text_table.h"

#include <algorithm>
#include <cstdio>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr char kListTableAttributes[] = "bgcolor=\"#%06lx\" border=1 cellpadding=2";
constexpr unsigned long kListTableColour = 0xD0D0D0;

// An empty text gives no lines, but a line feed at the end gives an empty last line: "a\n" becomes
// "a" and "".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A cell at its place in the grid, with the lines it shows.
struct Placed {
  const GeTextCell* cell;
  int row;
  int column;
  int rows;
  int columns;
  std::vector<std::string> lines;  // rule lines included
  int width = 0;
  int height = 0;
  int start = 0;  // blank lines above the first one
};

// Shared by all free places; it has to outlive every Layout because Placed keeps the cell's
// address.
const GeTextCell kEmptyCell{};

Placed place(const GeTextCell& cell, int row, int column, int rows) {
  // Spans count as at least 1, and a row span is cut at the last row: a span of 5 starting in row
  // 2 of 4 rows becomes 2. Column spans are not cut, as the grid widens to hold them.
  Placed placed{&cell, row, column, std::max(1, std::min(cell.row_span, rows - row)),
                std::max(1, cell.column_span), {}, 0, 0, 0};
  std::vector<std::string> text = split_lines(cell.text);
  for (const std::string& line : text) placed.width = std::max<int>(placed.width, line.size());
  placed.height = static_cast<int>(text.size());
  // The rule is as long as the widest text line of this cell, not as wide as the finished column.
  const std::string rule(placed.width, '-');
  if (cell.kind == GeTextCell::kHeadingRuleAbove) placed.lines.push_back(rule);
  // A fill cell keeps no lines here, because its text can be repeated only when the final width is
  // known; write_row_line does that.
  if (cell.kind != GeTextCell::kFill) placed.lines.insert(placed.lines.end(), text.begin(), text.end());
  if (cell.kind == GeTextCell::kHeading) placed.lines.push_back(rule);
  if (cell.kind == GeTextCell::kHeading || cell.kind == GeTextCell::kHeadingRuleAbove) ++placed.height;
  return placed;
}

// Gives a shortfall to a run of sizes: all to the last, all to the first,
// or spread evenly.
enum class Share { kLast, kFirst, kSpread };

void distribute(std::vector<int>& sizes, int first, int count, int shortfall, Share share) {
  switch (share) {
    case Share::kLast: sizes[first + count - 1] += shortfall; return;
    case Share::kFirst: sizes[first] += shortfall; return;
    case Share::kSpread:
      for (int k = 0; k < count; ++k) {
        // Taking differences of rounded running totals hands out exactly the shortfall: 5 over 3
        // sizes gives 1, 2 and 2.
        sizes[first + k] += (k + 1) * shortfall / count - k * shortfall / count;
      }
      return;
  }
}

// The extra height goes to the side away from the text: a top-aligned cell grows in its last row,
// a bottom-aligned one in its first.
Share vertical_share(int alignment) {
  switch (alignment) {
    case GeTextCell::kTop: return Share::kLast;
    case GeTextCell::kBottom: return Share::kFirst;
    case GeTextCell::kMiddle: return Share::kSpread;
    default: internal_error_diag("GeTextTable - unknown alignment");
  }
}

Share horizontal_share(int alignment) {
  switch (alignment) {
    case GeTextCell::kLeft: return Share::kLast;
    case GeTextCell::kRight: return Share::kFirst;
    case GeTextCell::kCenter: return Share::kSpread;
    default: internal_error_diag("GeTextTable - unknown alignment");
  }
}

int sum(const std::vector<int>& sizes, int first, int count) {
  int total = 0;
  for (int k = 0; k < count; ++k) total += sizes[first + k];
  return total;
}

struct Layout {
  std::vector<Placed> cells;
  // During build_grid, -1 marks a free place; when it returns, every entry is a valid index.
  std::vector<std::vector<int>> owner;  // [row][column] -> index in cells
  std::vector<int> widths;
  std::vector<int> heights;
  int columns = 0;

  // A spanning cell also covers the gaps between its columns: widths 3 and 4 with a gap of 2 give
  // 9.
  int span_width(const Placed& p, int gap) const {
    return sum(widths, p.column, p.columns) + gap * (p.columns - 1);
  }
};

// Each cell goes to the first column not taken by a cell of an earlier row
// that reaches down into this one; free places get empty cells.
void build_grid(const std::vector<GeTextRow>& rows, Layout& layout) {
  const int row_count = static_cast<int>(rows.size());
  layout.owner.assign(rows.size(), {});
  auto taken = [&](int r, int c) {
    // Rows have different lengths while the grid is being filled, so a column past a row's end
    // counts as free.
    return c < static_cast<int>(layout.owner[r].size()) && layout.owner[r][c] >= 0;
  };
  for (int r = 0; r < row_count; ++r) {
    int column = 0;
    for (const GeTextCell& cell : rows[r]) {
      while (taken(r, column)) ++column;
      Placed placed = place(cell, r, column, row_count);
      int index = static_cast<int>(layout.cells.size());
      // Places in later rows are claimed at once, which moves the cells of those rows to the
      // right: below a first cell that spans two rows, the next row starts in column 1.
      for (int rr = r; rr < r + placed.rows; ++rr) {
        std::vector<int>& line = layout.owner[rr];
        if (static_cast<int>(line.size()) < column + placed.columns) line.resize(column + placed.columns, -1);
        for (int cc = column; cc < column + placed.columns; ++cc) line[cc] = index;
      }
      column += placed.columns;
      layout.columns = std::max(layout.columns, column);
      layout.cells.push_back(std::move(placed));
    }
  }
  // This needs a second pass, since the number of columns is known only after every row has been
  // placed.
  for (int r = 0; r < row_count; ++r) {
    std::vector<int>& line = layout.owner[r];
    line.resize(layout.columns, -1);
    for (int c = 0; c < layout.columns; ++c) {
      if (line[c] >= 0) continue;
      line[c] = static_cast<int>(layout.cells.size());
      layout.cells.push_back(place(kEmptyCell, r, c, row_count));
    }
  }
}

void measure(Layout& layout, int gap) {
  layout.widths.assign(layout.columns, 0);
  layout.heights.assign(layout.owner.size(), 0);
  for (const Placed& p : layout.cells) {
    // Cells covering a single row or column set the base sizes; spanning cells later add only what
    // is still lacking.
    if (p.rows == 1) layout.heights[p.row] = std::max(layout.heights[p.row], p.height);
    if (p.columns == 1) layout.widths[p.column] = std::max(layout.widths[p.column], p.width);
  }
  std::vector<const Placed*> order;
  for (const Placed& p : layout.cells) order.push_back(&p);
  // Sizes raised for one spanning cell count for the next, so the order affects the result. Cells
  // are taken from top to bottom and left to right; the empty cells were appended last and need
  // sorting in.
  std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
    return a->row != b->row ? a->row < b->row : a->column < b->column;
  });
  for (const Placed* p : order) {
    if (p->rows > 1) {
      int shortfall = p->height - sum(layout.heights, p->row, p->rows);
      if (shortfall > 0) {
        distribute(layout.heights, p->row, p->rows, shortfall, vertical_share(p->cell->vertical));
      }
    }
    if (p->columns > 1) {
      // A width of 12 over columns of 3 and 4 with a gap of 2 lacks 3; with left alignment the
      // last column takes it all and becomes 7.
      int shortfall = p->width - layout.span_width(*p, gap);
      if (shortfall > 0) {
        distribute(layout.widths, p->column, p->columns, shortfall,
                   horizontal_share(p->cell->horizontal));
      }
    }
  }
  for (Placed& p : layout.cells) {
    // Sizes only grow in the loops above and by now cover every cell, so spare is never negative.
    // For a middle cell with 3 spare lines, one goes above the text.
    int spare = sum(layout.heights, p.row, p.rows) - p.height;
    switch (p.cell->vertical) {
      case GeTextCell::kTop: p.start = 0; break;
      case GeTextCell::kBottom: p.start = spare; break;
      case GeTextCell::kMiddle: p.start = spare / 2; break;
      default: internal_error_diag("GeTextTable - unknown alignment");
    }
  }
}

// Blanks are held back and written only before the next visible character,
// so no line ends in blanks.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  void blanks(int count) { pending_ += std::max(0, count); }
  void text(const std::string& text) {
    for (char c : text) {
      if (c == ' ') {
        // Blanks inside a text share the counter with padding, so a text's own trailing blanks are
        // held back too.
        ++pending_;
        continue;
      }
      for (; pending_ > 0; --pending_) out_.put(' ');
      out_.put(c);
    }
  }
  void end_line() {
    out_.put('\n');
    // Drops the blanks still held back, which would otherwise indent the next line.
    pending_ = 0;
  }

 private:
  std::ostream& out_;
  int pending_ = 0;
};

void write_aligned(LineWriter& writer, const std::string& line, int width, int alignment) {
  int n = static_cast<int>(line.size());
  int before = 0;
  switch (alignment) {
    case GeTextCell::kLeft: before = 0; break;
    case GeTextCell::kRight: before = width - n; break;
    // An odd blank goes to the right: 5 characters in a width of 8 get 1 before and 2 after.
    case GeTextCell::kCenter: before = (width - n) / 2; break;
    default: internal_error_diag("Unknown alignment");
  }
  writer.blanks(before);
  writer.text(line);
  writer.blanks(width - n - before);
}

std::string fill_text(const std::string& text, int width) {
  std::string line;
  // The empty text is handled first because the remainder below would divide by its size. Other
  // texts are cut at the width: "ab" at width 5 gives "ababa".
  if (text.empty()) return std::string(std::max(0, width), ' ');
  for (int i = 0; i < width; ++i) line += text[i % text.size()];
  return line;
}

void write_row_line(LineWriter& writer, const Layout& layout, int row, int line, int gap) {
  const std::vector<int>& owners = layout.owner[row];
  bool first = true;
  for (int c = 0; c < layout.columns; ++c) {
    const Placed& p = layout.cells[owners[c]];
    // A cell spanning several columns owns each of them but is written only at its first.
    if (p.column != c) continue;
    if (!first) writer.blanks(gap);
    first = false;
    int width = layout.span_width(p, gap);
    if (p.cell->kind == GeTextCell::kFill) {
      // The fill covers the gaps inside its span and is repeated on every output line of the rows
      // it occupies.
      writer.text(fill_text(p.cell->text, width));
      continue;
    }
    int index = sum(layout.heights, p.row, row - p.row) + line - p.start;
    const bool shown = index >= 0 && index < static_cast<int>(p.lines.size());
    write_aligned(writer, shown ? p.lines[index] : std::string(), width, p.cell->horizontal);
  }
}

std::string html_escape_cell(const std::string& text) {
  std::string result;
  // An empty text is treated as one blank, so the cell still holds a "&nbsp;".
  for (char c : text.empty() ? std::string(" ") : text) {
    switch (c) {
      case '\n': result += "<br>"; break;
      case ' ': result += "&nbsp;"; break;
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      default: result += c;
    }
  }
  return result;
}

void write_html_cell(std::ostream& out, const GeTextCell& cell, int font_size) {
  const bool heading = cell.kind == GeTextCell::kHeading || cell.kind == GeTextCell::kHeadingRuleAbove;
  out << (heading ? "<th" : "<td");
  if (cell.column_span > 1) out << " colspan=" << cell.column_span;
  if (cell.row_span > 1) out << " rowspan=" << cell.row_span;
  // HTML centres a th and left-aligns a td by default, so left is written only for headings and
  // center only for data cells. Middle is the vertical default and gets no attribute.
  if (cell.horizontal == GeTextCell::kLeft && heading) out << " align=left";
  if (cell.horizontal == GeTextCell::kCenter && cell.kind == GeTextCell::kData) out << " align=center";
  if (cell.horizontal == GeTextCell::kRight) out << " align=right";
  if (cell.vertical == GeTextCell::kTop) out << " valign=top";
  if (cell.vertical == GeTextCell::kBottom) out << " valign=bottom";
  out << '>';
  if (font_size != 0) out << "<font size=" << font_size << '>';
  out << html_escape_cell(cell.text);
  if (font_size != 0) out << "</font>";
  out << (heading ? "</th>" : "</td>");
}

}  // namespace

GeTextTable::GeTextTable(const GeTextRow& heading) { AddHeadingRow(heading); }

void GeTextTable::AddHeadingRow(const GeTextRow& row) {
  GeTextRow copy = row;
  // Whatever kind a cell had is overwritten, so a row with fill cells or rules above has to be
  // added to rows directly.
  for (GeTextCell& cell : copy) cell.kind = GeTextCell::kHeading;
  rows.push_back(std::move(copy));
}

void GeTextTable::AddCell(GeTextRow& row, const std::string& text, int horizontal) {
  GeTextCell cell;
  cell.text = text;
  cell.horizontal = horizontal;
  row.push_back(std::move(cell));
}

void GeTextTable::Print(std::ostream& out, int gap, int indentation) const {
  Layout layout;
  build_grid(rows, layout);
  measure(layout, gap);
  LineWriter writer(out);
  int body_indentation = indentation;
  if (!caption.empty()) {
    std::vector<std::string> lines = split_lines(caption);
    int caption_width = 0;
    for (const std::string& line : lines) caption_width = std::max<int>(caption_width, line.size());
    // The max keeps a table without columns from counting a gap of -1.
    int total = sum(layout.widths, 0, layout.columns) + gap * std::max(0, layout.columns - 1);
    if (caption_width > total) {
      // A caption wider than the table starts at the indentation, and the body moves right to sit
      // centred below it: widths 30 and 21 add 4 blanks.
      body_indentation += (caption_width - total) / 2;
      total = caption_width;
    }
    writer.blanks(indentation);
    write_aligned(writer, lines.front(), total, GeTextCell::kCenter);
    writer.end_line();
    // The second call leaves a blank line between caption and body.
    writer.end_line();
  }
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    // A row of height 0, such as the only row of a table with nothing but empty data cells, prints
    // no line.
    for (int line = 0; line < layout.heights[r]; ++line) {
      writer.blanks(body_indentation);
      write_row_line(writer, layout, r, line, gap);
      writer.end_line();
    }
  }
}

void GeTextTable::HtmlTableAttributes(std::ostream& out) const {
  char attributes[64];
  // The colour is padded to six hexadecimal digits, giving "#d0d0d0"; the whole text has 40
  // characters and fits the buffer with its terminator.
  std::snprintf(attributes, sizeof attributes, kListTableAttributes, kListTableColour);
  PrintHtml(attributes, out, 2);
}

void GeTextTable::PrintHtml(const std::string& attributes, std::ostream& out, int font_size) const {
  // The attributes are written as they stand, while the caption and the cell texts are escaped.
  out << "<table " << attributes << ">\n";
  if (!caption.empty()) out << "<caption><em>" << html_escape_cell(caption) << "</em></caption>\n";
  for (const GeTextRow& row : rows) {
    out << "<tr>\n";
    for (const GeTextCell& cell : row) {
      write_html_cell(out, cell, font_size);
      out << '\n';
    }
    out << "</tr>\n";
  }
  out << "</table>\n";
}

}  // namespace linker
