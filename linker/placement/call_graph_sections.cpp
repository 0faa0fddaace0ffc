// The "Call Graph" and "Stack Usage" sections of the map file, from the
// listing trees that the tree walk recorded.
#include <string>
#include <vector>

#include "linker/driver/processor.h"
#include "linker/driver/text_sink.h"
#include "linker/input/module_reading.h"
#include "linker/output/html_text.h"
#include "linker/output/list_primitives.h"
#include "linker/placement/call_graph.h"
#include "linker/placement/call_graph_model.h"
#include "linker/placement/overlay_segments.h"

namespace linker::call_graph {
namespace {

// Prints the recorded listing trees as text lines or as rows of one HTML table. A first pass over
// all trees settles which stacks and overlay areas have a nonzero size somewhere, and these
// columns then serve every tree, so that headings, function rows and totals agree. Each tree is
// written as a heading with its starting values, its functions with children ahead of parents, and
// its closing values. Both forms go through value_line, which writes cells or a labelled line. The
// trees must not be released before this runs.
constexpr int kCallGraphColumns = 8;
constexpr unsigned long kCallGraphColour = 10475893;
constexpr char kNoCallGraph[] = "No call graph information available";
constexpr std::uint32_t kFlagWordNoOverlayColumns = 0x4000 | 0x8000;

// stacks and areas hold the indexes of the columns to print, in ascending order: if areas 0 and 2
// are in use, areas is {0, 2}. deep_tree tells that some tree has more than its root, which keeps
// the section alive when all sizes are zero.
struct Columns {
  std::vector<std::size_t> stacks;
  std::vector<std::size_t> areas;
  bool deep_tree = false;
};

// Visits each node once, but siblings come last to first, so it suits just visitors for which
// order does not matter. The stack of its own keeps deep trees off the native stack, and a null
// root visits nothing.
template <class Visit>
void for_each_listing_node(const ListingNode* root, Visit visit) {
  std::vector<const ListingNode*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    const ListingNode* node = stack.back();
    stack.pop_back();
    visit(*node);
    for (const ListingNode* c = node->first_child; c != nullptr; c = c->next_sibling) {
      stack.push_back(c);
    }
  }
}

Columns columns_in_use(const Graph& g) {
  std::vector<bool> stack(g.n, false), area(g.n, false);
  Columns columns;
  for (const TreeHeader& tree : g.trees) {
    if (tree.root != nullptr && tree.root->first_child != nullptr) columns.deep_tree = true;
    for_each_listing_node(tree.root, [&](const ListingNode& node) {
      const Node& f = *node.function;
      for (std::size_t i = 0; i < g.n; ++i) {
        // A column is chosen by the sizes in the functions. The start and end values in a tree's
        // header do not bring one in.
        if (f.stack_deepest[i] != 0) stack[i] = true;
        if (f.static_locals[i] != 0 || f.static_parameters[i] != 0) area[i] = true;
      }
    });
  }
  for (std::size_t i = 0; i < g.n; ++i) {
    if (stack[i]) columns.stacks.push_back(i);
    if (area[i]) columns.areas.push_back(i);
  }
  return columns;
}

void put_line(const std::string& text) {
  sink_append(list_line_buffer(), text.c_str());
  list_put_line();
}

// A title may hold several lines. The label stands before the first, and blanks of the same width
// before the others, to keep the colons in one column: label "ab" and title "x\ny" give "ab: x"
// and "  : y".
void title_lines(const char* title, const char* label) {
  const std::string text = title;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    const std::string head = first ? std::string(label) : std::string(std::string(label).size(), ' ');
    put_line(head + ": " + line);
    first = false;
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

// Gives nine characters, a blank and eight digits with leading zeros: 255 becomes " 000000FF".
// names_line uses the same cell width.
std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, " %08lX", static_cast<unsigned long>(value));
  return text;
}

// In HTML the prefix and label are ignored and other_group empty cells follow the values, to fill
// columns that have nothing in this row. In text other_group has no effect.
void value_line(bool html, const std::string& prefix, const char* label, const Sizes& values,
                const std::vector<std::size_t>& used, std::size_t other_group) {
  if (html) {
    TextSink* sink = list_sink();
    for (std::size_t i : used) {
      html_font_printf(sink, "td align=right", 0, "%lX", static_cast<unsigned long>(values[i]));
    }
    for (std::size_t i = 0; i < other_group; ++i) html_font_printf(sink, "td", 0, nullptr);
    return;
  }
  std::string text = prefix + "| " + label + " : ";
  for (std::size_t i : used) text += hex8(values[i]);
  put_line(text);
}

void names_line(const std::vector<std::size_t>& used, const char* (*name)(std::size_t)) {
  // 26 is the width in front of the values on the line that list_tree prints next: a prefix of 4,
  // "| " with 2, a label of 17 and " : " with 3.
  std::string text(26, ' ');
  char cell[64];
  for (std::size_t i : used) {
    std::snprintf(cell, sizeof cell, " %8s", name(i));
    text += cell;
  }
  put_line(text);
}

Sizes own_overlay(const Node& f) {
  Sizes s = f.static_locals;
  add_into(s, f.static_parameters);
  if (!f.members.empty()) add_into(s, f.static_parameters);
  return s;
}

// make_system copies no flag word into a system node, so the flag word and the overlay base shown
// for a system are read from its head member. A plain function stands for itself.
const Node& first_member(const Node& f) { return f.members.empty() ? f : *f.members.front(); }

// The sequence number differs for each node, so functions of the same name in different modules
// get different anchors.
std::string anchor_identity(const Node& f) { return std::to_string(f.sequence); }

// Writes one table row whose cells must add up to the span that html_tree_heading computes. The
// indent is two blanks per level, without the limit that text_node sets.
void html_node(const Graph& g, const ListingNode& node, int level, const Columns& columns) {
  TextSink* sink = list_sink();
  const Node& f = *node.function;
  sink_printf(sink, "<tr>\n");
  html_font_printf(sink, "td align=right", 0, "%d", level);
  sink_printf(sink, "  <td><font size=2>");
  for (int i = 0; i < 2 * level; ++i) sink_printf(sink, "&nbsp;");
  if (node.recursive) {
    sink_printf(sink, "Recursive system consisting of");
    for (const Node* member : f.members) {
      sink_printf(sink, "\n    <br>");
      list_module_anchor(node_name(*member), false, module_name_text(member->module));
    }
  } else {
    list_module_anchor(node_name(f), false, module_name_text(f.module));
  }
  sink_printf(sink, " ");
  const std::string identity = anchor_identity(f);
  // Both branches use the same identity, which ties the "to first" of a repeated node to the "*"
  // of its full entry.
  if (node.already_listed) {
    sink_printf(sink, "(");
    html_anchor("CG\\", false, sink, nullptr, identity.c_str(), "to first");
    sink_printf(sink, ")");
  } else {
    html_anchor("CG\\", true, sink, nullptr, identity.c_str(), "*");
  }
  sink_printf(sink, "</font>\n");
  const std::size_t stacks = columns.stacks.size(), areas = columns.areas.size();
  if (stacks != 0) {
    value_line(true, "", "", f.stack_before, columns.stacks, 0);
    value_line(true, "", "", f.stack_deepest, columns.stacks, 0);
  }
  if (areas != 0) {
    if ((first_member(f).flag_word & kFlagWordNoOverlayColumns) != 0) {
      // With an empty list of used columns value_line writes no values, just the blank cells for
      // both overlay groups, so the row keeps its full width.
      value_line(true, "", "", Sizes{}, {}, 2 * areas);
    } else {
      value_line(true, "", "", first_member(f).overlay_base, columns.areas, 0);
      value_line(true, "", "", own_overlay(f), columns.areas, 0);
    }
  }
}

void text_node(const ListingNode& node, int level, const Columns& columns) {
  const Node& f = *node.function;
  char digits[16];
  std::snprintf(digits, sizeof digits, "  %02d", level);
  // The indent stops growing at level 25, that is at 50 blanks, while the number in front still
  // shows the true level. Level 3 gives "  03" and 6 blanks.
  const std::string indent(2 * static_cast<std::size_t>(std::min(level, 25)), ' ');
  const std::string first = digits + indent;
  // Four blanks match the width of the two-digit level, so the lines that follow start below the
  // name.
  const std::string rest = "    " + indent;
  if (node.recursive) {
    put_line(first + "Recursive system consisting of");
    for (const Node* member : f.members) put_line(rest + "| " + node_name(*member));
  } else {
    put_line(first + node_name(f));
  }
  if (!columns.stacks.empty()) {
    value_line(false, rest, "Stack used (prev)", f.stack_before, columns.stacks, 0);
    value_line(false, rest, "+ function block ", f.stack_deepest, columns.stacks, 0);
  }
  // Text lines have no columns to fill, so the overlay lines are simply left out where html_node
  // writes blank cells.
  if (!columns.areas.empty() && (first_member(f).flag_word & kFlagWordNoOverlayColumns) == 0) {
    value_line(false, rest, "Stat overlay addr", first_member(f).overlay_base, columns.areas, 0);
    value_line(false, rest, "+ in function    ", own_overlay(f), columns.areas, 0);
  }
  if (node.already_listed) put_line(rest + "|  Already listed");
}

// Children before their parent, each child's subtree one level deeper.
void list_nodes(const Graph& g, const ListingNode& root, bool html, const Columns& columns) {
  struct Frame {
    const ListingNode* node;
    const ListingNode* next_child;
    int level;
  };
  std::vector<Frame> frames{Frame{&root, root.first_child, 1}};
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next_child != nullptr) {
      const ListingNode* child = frame.next_child;
      // The step to the next sibling is stored before push_back, which may move the frames and end
      // the life of the frame reference.
      frame.next_child = child->next_sibling;
      frames.push_back(Frame{child, child->first_child, frame.level + 1});
      continue;
    }
    // Copied, because pop_back destroys the frame that the reference names. At this point all
    // children have been written.
    const Frame done = frame;
    frames.pop_back();
    if (html) {
      html_node(g, *done.node, done.level, columns);
    } else {
      text_node(*done.node, done.level, columns);
    }
  }
}

void html_tree_heading(const TreeHeader& tree, const Columns& columns) {
  TextSink* sink = list_sink();
  const std::size_t stacks = columns.stacks.size(), areas = columns.areas.size();
  // Two columns for level and function, then each stack and each area twice, for the value before
  // and the local one. One stack and two areas give 2 + 2 + 4 = 8.
  const std::string span = "th colspan=" + std::to_string(2 + 2 * stacks + 2 * areas);
  sink_printf(sink, "<tr>\n");
  html_font_printf(sink, span.c_str(), 1, "Sub-tree of type: %s",
                   html_escape_characters(tree.title).c_str());
  sink_printf(sink, "<tr>\n");
  // The two rowspan cells reach into the next row, which therefore holds just the area names.
  html_font_printf(sink, "th rowspan=2", 0, "Level");
  html_font_printf(sink, "th rowspan=2", 0, "Function");
  if (stacks != 0) {
    const std::string cell = "th colspan=" + std::to_string(stacks);
    html_font_printf(sink, cell.c_str(), 0, "Stack prev");
    html_font_printf(sink, cell.c_str(), 0, "Stack locally");
  }
  if (areas != 0) {
    const std::string cell = "th colspan=" + std::to_string(areas);
    html_font_printf(sink, cell.c_str(), 0, "Overlay prev");
    html_font_printf(sink, cell.c_str(), 0, "Overlay locally");
  }
  sink_printf(sink, "<tr>\n");
  for (int twice = 0; twice < 2; ++twice) {
    for (std::size_t i : columns.stacks) html_font_printf(sink, "th", 0, "%s", stack_area_name(i));
  }
  for (int twice = 0; twice < 2; ++twice) {
    for (std::size_t i : columns.areas) html_font_printf(sink, "th", 0, "%s", overlay_area_name(i));
  }
  sink_printf(sink, "<tr>\n");
  // The row is left open here: list_tree adds the starting values to it as further cells.
  html_font_printf(sink, "td colspan=2", 0, "Before");
}

void list_tree(const Graph& g, const TreeHeader& tree, bool html, const Columns& columns) {
  const std::size_t stacks = columns.stacks.size(), areas = columns.areas.size();
  const std::string prefix = "    ";
  if (html) {
    html_tree_heading(tree, columns);
  } else {
    title_lines(tree.title, "  ->Sub-tree of type");
  }
  if (stacks != 0) {
    if (!html) names_line(columns.stacks, stack_area_name);
    // A tree has one starting value per stack. In HTML it goes under the "prev" group, and as many
    // empty cells fill the "locally" group.
    value_line(html, prefix, "Stack used (prev)", tree.stack_start, columns.stacks,
               html ? stacks : 0);
  }
  if (areas != 0) {
    if (!html) names_line(columns.areas, overlay_area_name);
    value_line(html, prefix, "Stat overlay addr", tree.overlay_start, columns.areas,
               html ? areas : 0);
  }
  // A tree without a root still gets its heading and its closing values.
  if (tree.root != nullptr) list_nodes(g, *tree.root, html, columns);
  if (html) {
    sink_printf(list_sink(), "<tr>\n");
    html_font_printf(list_sink(), "td colspan=2", 0, "After");
  } else {
    title_lines(tree.title, "  <-Sub-tree of type");
  }
  if (stacks != 0) {
    value_line(html, prefix, "Stack used         ", tree.stack_end, columns.stacks,
               html ? stacks : 0);
  }
  if (areas != 0) {
    value_line(html, prefix, "Static overlay acc.", tree.overlay_end, columns.areas,
               html ? areas : 0);
  }
  if (!html) {
    put_line("");
    put_line("");
  }
}

}  // namespace

void list_call_graph(bool html) {
  const Graph& g = graph();
  const Columns columns = columns_in_use(g);
  list_table_begin("Call Graph", nullptr, kCallGraphColumns, kCallGraphColour, html);
  // The message appears when no size is nonzero and no tree goes beyond its root, which includes a
  // graph without any trees. In HTML the table was opened above, so this path has to close it
  // before returning.
  if (columns.stacks.empty() && columns.areas.empty() && !columns.deep_tree) {
    if (!html) {
      put_line(kNoCallGraph);
      return;
    }
    TextSink* sink = list_sink();
    sink_printf(sink, "<tr>\n");
    html_font_printf(sink, "td colspan=8", 0, "%s", kNoCallGraph);
    sink_printf(sink, "</table>\n");
    return;
  }
  for (const TreeHeader& tree : g.trees) list_tree(g, tree, html, columns);
  if (html) sink_printf(list_sink(), "</table>\n");
}

// Both containers are emptied together, since the tree headers point into listing_nodes. The
// function nodes and their results stay in the graph.
void free_call_graph_listing() {
  Graph& g = graph();
  g.trees.clear();
  g.listing_nodes.clear();
}

}  // namespace linker::call_graph
