#include "linker/output/list_table.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "linker/driver/text_sink.h"
#include "linker/driver/text_table.h"
#include "linker/output/html_text.h"
#include "linker/output/list_primitives.h"

namespace linker {
namespace {

// The colour of every table of the map sections: the list's table grey.
constexpr unsigned long kTableColour = 0xD0D0D0;

void write_text_table(const ListTable& table) {
  GeTextRow heading;
  for (std::size_t i = 0; i < table.heading.size(); ++i) {
    const bool right = i < table.right.size() && table.right[i];
    GeTextTable::AddCell(heading, table.heading[i], right ? GeTextCell::kRight : GeTextCell::kLeft);
  }
  GeTextTable text(heading);
  for (const ListRow& row : table.rows) {
    GeTextRow cells;
    for (const ListCell& cell : row) {
      GeTextTable::AddCell(cells, cell.text, cell.right ? GeTextCell::kRight : GeTextCell::kLeft);
    }
    text.rows.push_back(std::move(cells));
  }
  std::ostringstream out;
  text.Print(out, 2, 2);
  sink_printf(list_sink(), "%s\n", out.str().c_str());
}

std::string anchor_html(const ListCell& cell) {
  TextSink* anchor = sink_open_string();
  html_anchor("MM\\", true, anchor, cell.anchor_module, cell.text.c_str(), cell.text.c_str());
  std::string text = sink_get_string(anchor);
  sink_close(anchor);
  return text;
}

void write_html_cell(const char* tag, const ListCell& cell) {
  TextSink* sink = list_sink();
  const char* cell_tag = cell.right ? (tag[1] == 'h' ? "th align=right" : "td align=right") : tag;
  const std::string text =
      cell.anchor_module != nullptr ? anchor_html(cell) : html_escape_characters(cell.text);
  html_font_printf(sink, cell_tag, 0, "%s", text.c_str());
}

void write_html_table(const ListTable& table) {
  TextSink* sink = list_sink();
  sink_printf(sink, "<table bgcolor=\"#%06lx\" border=1 cellpadding=2>\n<tr>\n", kTableColour);
  for (std::size_t i = 0; i < table.heading.size(); ++i) {
    ListCell cell{table.heading[i], i < table.right.size() && table.right[i], nullptr};
    write_html_cell("th", cell);
  }
  for (const ListRow& row : table.rows) {
    sink_printf(sink, "<tr>\n");
    for (const ListCell& cell : row) write_html_cell("td", cell);
  }
  sink_printf(sink, "</table>\n\n");
}

}  // namespace

void write_list_table(const ListTable& table, bool html) {
  if (html) {
    write_html_table(table);
  } else {
    write_text_table(table);
  }
}

void write_list_text_line(const std::string& text, bool html) {
  if (html) {
    sink_printf(list_sink(), "%s<br>\n", html_escape_characters(text).c_str());
  } else {
    sink_printf(list_sink(), "%s\n", text.c_str());
  }
}

std::string list_address_text(long long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04lX",
                static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
  return text;
}

std::string list_size_text(long long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX",
                static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
  return text;
}

}  // namespace linker
