/*
 * Prints two fixed-text sections, each as HTML or plain text depending on the caller's flag. Both
 * write through the shared listing sink and keep no state between calls.
 */
#include "linker/output/call_graph_listing.h"

#include "linker/driver/text_sink.h"
#include "linker/output/html_text.h"
#include "linker/output/list_primitives.h"

namespace linker {
namespace {

constexpr int kCallGraphColumns = 8;
constexpr unsigned long kCallGraphColour = 10475893;
constexpr char kNoCallGraph[] = "No call graph information available";

}  // namespace

void list_call_graph(bool html) {
  list_table_begin("Call Graph", nullptr, kCallGraphColumns, kCallGraphColour, html);
  // Plain text goes through the line buffer and returns here, because the row and the closing
  // table tag below belong to the HTML form alone.
  if (!html) {
    sink_printf(list_line_buffer(), "%s", kNoCallGraph);
    list_put_line();
    return;
  }
  TextSink* sink = list_sink();
  sink_printf(sink, "<tr>\n");
  // The span is written out in the tag text, so it has to change together with kCallGraphColumns.
  html_font_printf(sink, "td colspan=8", 0, "%s", kNoCallGraph);
  sink_printf(sink, "</table>\n");
}

void list_stack_usage(bool html) {
  TextSink* sink = list_sink();
  sink_printf(sink, "\n\n");
  list_section_heading("Stack Usage", html);
  sink_printf(sink, "\n");
  // Only the "uc07" processor computes stack usage; no row of this family
  // selects it.
  sink_printf(sink, html ? "Stack usage not supported for this cpu.<br>\n"
                         : "Stack usage not supported for this cpu.\n");
  sink_printf(sink, "\n");
}

void free_call_graph_listing() {}

}  // namespace linker
