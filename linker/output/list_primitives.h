// The primitives the list-file sections are written with: the list line
// buffer, section and table headings, HTML table cells and anchors. They
// write to the list sink: the list file, whose line ends count for paging,
// or standard output while no list file is open. A caller that wants the
// text itself (a test, a section built ahead) puts a string sink in its
// place.
#pragma once

#include "linker/driver/text_sink.h"

namespace linker {

TextSink* list_sink();
// Whether a caller put its own sink in place of the list file.
bool list_sink_chosen();
// Null puts the list file back.
void set_list_sink(TextSink* sink);

// The list line buffer: a string sink the sections fill with formatted text.
TextSink* list_line_buffer();
// Writes the buffer as one line to the list sink and empties it.
void list_put_line();

// HTML: "<p><hr><p>\n<h2><a name=\"title\">title</a></h2>\n\n"; text: the
// title framed like the file header, then an empty line.
void list_section_heading(const char* title, bool html);

// A table section: its heading, then in HTML the table with the colour
// value and, when there is a caption, a bold heading cell spanning the
// columns; in text the caption line and an empty line.
void list_table_begin(const char* title, const char* caption, int columns, unsigned long colour,
                      bool html);

// One HTML table cell to a sink: "  <tag><font size=level+2>", the text,
// "</font>\n". A null format writes an empty cell.
void html_font_printf(TextSink* sink, const char* cell_tag, long level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// An anchor named prefix [+ module + "\"] + name (define) or a link to it,
// around the text. Every part is HTML-escaped.
void html_anchor(const char* prefix, bool define, TextSink* stream, const char* module,
                 const char* name, const char* text);

// The module-map anchor or link of a name: "MM\" + module + "\" + name,
// showing the name, on the list sink.
void list_module_anchor(const char* name, bool define, const char* module);

// The line buffer emptied and the list file back as the sink (start of a run).
void reset_list_primitives();

}  // namespace linker
