// A table of cells laid out as plain text (columns padded, no line ending in
// blanks) or as HTML. Cells may span columns and rows; a heading cell
// carries a rule line, a fill cell repeats its text across its width.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace linker {

struct GeTextCell {
  enum Horizontal : int { kLeft = 0, kRight = 1, kCenter = 2 };
  enum Vertical : int { kTop = 0, kBottom = 1, kMiddle = 2 };
  enum Kind : int { kData = 0, kHeading = 1, kHeadingRuleAbove = 2, kFill = 3 };

  std::string text;  // lines separated by line feeds
  int horizontal = kLeft;
  int vertical = kTop;
  int column_span = 1;
  int row_span = 1;
  int kind = kData;
};

using GeTextRow = std::vector<GeTextCell>;

class GeTextTable {
 public:
  GeTextTable() = default;
  // An empty caption and the heading row.
  explicit GeTextTable(const GeTextRow& heading);

  // Appends a copy of the row with every cell made a heading cell.
  void AddHeadingRow(const GeTextRow& row);
  // Appends a top-aligned data cell spanning one column and one row.
  static void AddCell(GeTextRow& row, const std::string& text, int horizontal);

  void Print(std::ostream& out, int gap, int indentation) const;
  // The table in HTML with the list file's attributes and font size 2.
  void HtmlTableAttributes(std::ostream& out) const;
  void PrintHtml(const std::string& attributes, std::ostream& out, int font_size) const;

  std::string caption;
  std::vector<GeTextRow> rows;
};

}  // namespace linker
