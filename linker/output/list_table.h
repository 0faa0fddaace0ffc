// A table of a list-file section: laid out in columns in the text form,
// as an HTML table in the HTML form. A cell may carry a module-map anchor
// so that other sections can link to it.
#pragma once

#include <string>
#include <vector>

namespace linker {

struct ListCell {
  std::string text;
  bool right = false;
  // When set, the HTML cell defines the module-map anchor of the text in
  // this module ("MM\" module "\" text).
  const char* anchor_module = nullptr;
};

using ListRow = std::vector<ListCell>;

struct ListTable {
  std::vector<std::string> heading;
  std::vector<bool> right;  // per column, for the heading
  std::vector<ListRow> rows;

  ListTable(std::vector<std::string> columns, std::vector<bool> right_aligned)
      : heading(std::move(columns)), right(std::move(right_aligned)) {}
  void Add(ListRow row) { rows.push_back(std::move(row)); }
};

// The whole table to the list sink. Text: indented by two, columns two
// apart, then an empty line. HTML: the list's table colours, the heading
// row and one row per table row.
void write_list_table(const ListTable& table, bool html);

// A line of the section's prose: text with a line end, in HTML followed
// by "<br>". The text is escaped for HTML.
void write_list_text_line(const std::string& text, bool html);

// "0x" and at least four upper-case hexadecimal digits of the low 32 bits;
// sizes get no padding.
std::string list_address_text(long long value);
std::string list_size_text(long long value);

}  // namespace linker
