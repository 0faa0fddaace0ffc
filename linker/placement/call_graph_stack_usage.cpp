// The "Stack Usage" section: per main root and interrupt function the
// cumulative stack of every call path, and the program's maximum depth.
// Only the "uc07" processor computes it.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linker/driver/processor.h"
#include "linker/driver/text_sink.h"
#include "linker/output/list_primitives.h"
#include "linker/output/list_table.h"
#include "linker/placement/call_graph.h"
#include "linker/placement/call_graph_model.h"
#include "linker/placement/overlay_segments.h"

namespace linker::call_graph {
namespace {

// One printed line of a tree. The vector is cumulative per stack area, from the root down to and
// including this row's function; for an indirect call it ends at the call site, because the
// function reached is not known.
struct StackRow {
  int level = 0;
  const Node* function = nullptr;  // null for an indirect call
  bool recursive = false;
  Sizes vector{};
};

// What one walk from a root leaves for the tables. Named and indirect maxima are kept apart
// because an indirect row's total is still incomplete: maximum_depth_table adds the deepest
// indirectly called tree to indirect_max alone.
struct StackResult {
  const Node* function = nullptr;
  Sizes named_max{};
  Sizes indirect_max{};
  // Set by a row of either kind under the root, an indirect call included, so list_results can
  // tell whether there is call information to show.
  bool below_root = false;
  bool indirect_met = false;
  bool recursion_met = false;
  std::vector<StackRow> rows;
};

struct Callee {
  const Node* function;  // null: the indirect calls together
  Sizes stack;
};

// The distinct callees of a function by creation order, then its indirect
// calls as one entry.
std::vector<Callee> distinct_callees(const Node& g) {
  // The calls list holds callees only once reverse_call_lists has run; before that it holds
  // callers, so the listing depends on compute_trees having come first.
  std::vector<Callee> callees;
  std::unordered_map<const Node*, std::size_t> index_of;
  for (const Call& call : g.calls) {
    // Repeated calls to one function collapse into one entry that keeps the larger stack of the
    // sites, area by area: sites with 4 and 10 give 10.
    auto [at, fresh] = index_of.emplace(call.function, callees.size());
    if (fresh) {
      callees.push_back(Callee{call.function, call.stack});
    } else {
      max_into(callees[at->second].stack, call.stack);
    }
  }
  // The comparator dereferences function, so the sort must come before the null entry for the
  // indirect calls is appended. The indexes in index_of no longer fit afterwards, and nothing
  // reads them.
  std::stable_sort(callees.begin(), callees.end(), [](const Callee& a, const Callee& b) {
    return a.function->sequence < b.function->sequence;
  });
  if (!g.indirect_calls.empty()) {
    Callee indirect{nullptr, Sizes{}};
    for (const Sizes& site : g.indirect_calls) max_into(indirect.stack, site);
    callees.push_back(indirect);
  }
  return callees;
}

// Walks every call path below start depth first and emits a row on entering each callee. A
// function reached by two paths gets rows for both, since its cumulative stack differs, so the
// number of rows grows with the paths and not with the functions.
StackResult stack_rows(const Node& start) {
  StackResult result;
  result.function = &start;
  struct Frame {
    const Node* function;
    Sizes vector;
    std::vector<Callee> callees;
    std::size_t next = 0;
    int level;
  };
  std::vector<Frame> frames;
  // The functions open between the root and the current row. Meeting one of them again is what
  // makes a call recursive.
  std::unordered_set<const Node*> path;
  // Emits the row for g, where v is the stack up to and including the call site. With 6 in use by
  // the root, 2 at the site and 4 for the callee's own stack and parameter block together, the
  // callee's row shows 12.
  auto visit = [&](const Node* g, Sizes v, int level) {
    StackRow row;
    row.level = level;
    row.function = g;
    row.recursive = g != nullptr && path.count(g) != 0;
    if (g != nullptr) {
      add_into(v, g->stack);
      add_into(v, g->parameter_block);
    }
    row.vector = v;
    result.rows.push_back(row);
    if (g == nullptr) {
      max_into(result.indirect_max, v);
      result.indirect_met = true;
    } else {
      max_into(result.named_max, v);
    }
    if (row.recursive) result.recursion_met = true;
    if (level > 0) result.below_root = true;
    // A recursive call gets its row, with the function's stack counted once more, but is not
    // opened; without this return the walk would never end on a cycle.
    if (g == nullptr || row.recursive) return;
    path.insert(g);
    frames.push_back(Frame{g, v, distinct_callees(*g), 0, level});
  };
  visit(&start, Sizes{}, 0);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.callees.size()) {
      // Leaving the function takes it off the path, so that a later sibling calling it is not
      // taken for recursion.
      path.erase(frame.function);
      frames.pop_back();
      continue;
    }
    // The callee and the vector are copied, and frame is not used after visit has been entered,
    // because visit may push a frame and move the others in memory.
    const Callee callee = frame.callees[frame.next++];
    Sizes v = frame.vector;
    add_into(v, callee.stack);
    visit(callee.function, v, frame.level + 1);
  }
  return result;
}

// Gives the indexes of the areas that get columns, in ascending order. One function with a nonzero
// value is enough, and the break keeps an index from being added twice.
std::vector<std::size_t> stacks_in_use(const Graph& g) {
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < g.n; ++i) {
    for (const Node* f : g.table) {
      if (f->stack_deepest[i] != 0) {
        used.push_back(i);
        break;
      }
    }
  }
  return used;
}

std::string number(std::uint32_t v) { return std::to_string(v); }

// Writes one table for one or more trees. The maximum is taken over all the results passed in, so
// the indirectly called trees share one \"*\" level instead of having one each.
void function_table(const char* title, const std::vector<const StackResult*>& results,
                    const std::vector<std::size_t>& stacks, bool separate, bool html) {
  std::vector<std::string> heading{"Level", "Function"};
  std::vector<bool> right{true, false};
  for (std::size_t i : stacks) {
    heading.push_back(stack_area_name(i));
    heading.push_back("Max");
    right.push_back(true);
    right.push_back(false);
  }
  ListTable table(heading, right);
  Sizes maximum{};
  for (const StackResult* r : results) max_into(maximum, r->named_max);
  bool first = true;
  for (const StackResult* r : results) {
    // With separate set, a row of default cells divides one tree from the next; none precedes the
    // first.
    if (separate && !first) table.Add(ListRow(heading.size()));
    first = false;
    for (const StackRow& row : r->rows) {
      std::string name(2 * static_cast<std::size_t>(row.level), ' ');
      if (row.function == nullptr) {
        name += "--Indirect call--";
      } else {
        if (row.recursive) name += "--Recursive call to: ";
        name += node_name(*row.function);
      }
      ListRow cells{{std::to_string(row.level), true, nullptr}, {name, false, nullptr}};
      for (std::size_t i : stacks) {
        cells.push_back({number(row.vector[i]), true, nullptr});
        // Indirect rows get \"?\" and never \"*\", in line with maximum being built from named_max
        // only. Equal rows are all marked: totals of 6, 12 and 12 give two stars.
        const char* mark = row.function == nullptr ? "?"
                           : row.vector[i] == maximum[i] ? "*"
                                                         : "";
        cells.push_back({mark, false, nullptr});
      }
      table.Add(std::move(cells));
    }
  }
  write_list_text_line(title, html);
  write_list_table(table, html);
}

const char kIntro[] =
    "The tables list maximum cumulative stack usage for each function. Note that\n"
    "a function may temporarily use more stack between function calls than at\n"
    "a particular function call site. Thus a row in the table with a lower\n"
    "level may show a higher stack usage.\n";
const char kMarks[] =
    "The maximum stack depth in each table is marked with a \"*\" in the Max\n"
    "column for the relevant stack. An indirect call is marked with a \"?\".\n";
const char kMaximumNote[] =
    "\nMaximum Stack Depth is calculated for each Main Function Tree and each\n"
    "Interrupt Function Tree by assuming that each indirect call can use the\n"
    "maximum stack used in any indirectly called function. These depth values\n"
    "are then added together to get a total maximum stack depth.\n";
const char kReliability[] =
    "NOTE: The calculated stack depth is only reliable if every function and\n"
    "function call has been correctly annotated. In particular, stack use in\n"
    "assembler code is not taken into account unless annotations are present.\n";

// Writes t line by line. A trailing newline ends the last line without adding an empty one, while
// a leading newline, as in kMaximumNote, does give an empty line. Text without a final newline is
// written through the npos case.
void text(const char* t, bool html) {
  std::string all = t;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\n', start);
    write_list_text_line(all.substr(start, end - start), html);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Sums the depths of all roots, main and interrupt alike. A root's depth is the larger of its
// named maximum and its deepest indirect call plus m, the deepest indirectly called tree. With
// named 20, indirect 12 and m 10 the root counts 22; a second root of 5 brings the total to 27.
void maximum_depth_table(const std::vector<StackResult>& roots,
                         const std::vector<StackResult>& indirect,
                         const std::vector<std::size_t>& stacks, bool html) {
  Sizes m{};
  for (const StackResult& r : indirect) max_into(m, r.named_max);
  Sizes total{};
  for (const StackResult& r : roots) {
    Sizes depth = r.named_max;
    if (r.indirect_met) {
      Sizes through = r.indirect_max;
      add_into(through, m);
      max_into(depth, through);
    }
    add_into(total, depth);
  }
  std::vector<std::string> heading;
  std::vector<bool> right;
  ListRow row;
  for (std::size_t i : stacks) {
    heading.push_back(stack_area_name(i));
    right.push_back(true);
    row.push_back({number(total[i]), true, nullptr});
  }
  ListTable table(heading, right);
  table.Add(std::move(row));
  write_list_text_line("Maximum Stack Depth", html);
  write_list_table(table, html);
}

// Builds all the trees first, then decides what can be shown. A function lands in one group at
// most: an interrupt function that is also called indirectly is listed as an interrupt only.
void list_results(const Graph& g, bool html) {
  std::vector<StackResult> mains, interrupts, indirect;
  for (const Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->marks & kMarkSuppressed) != 0) continue;
    if ((f->flags & kRoot) != 0 && (f->flags & (kInterrupt | kIndirectlyCalled)) == 0) {
      mains.push_back(stack_rows(*f));
    }
  }
  for (const Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->marks & kMarkSuppressed) != 0) continue;
    if ((f->flags & kInterrupt) != 0) interrupts.push_back(stack_rows(*f));
  }
  for (const Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->marks & kMarkSuppressed) != 0) continue;
    if ((f->flags & kIndirectlyCalled) != 0 && (f->flags & kInterrupt) == 0) {
      indirect.push_back(stack_rows(*f));
    }
  }
  TextSink* sink = list_sink();
  if (mains.empty() && interrupts.empty() && indirect.empty()) {
    text("No stack usage information available.", html);
    return;
  }
  std::vector<StackResult> roots = mains;
  roots.insert(roots.end(), interrupts.begin(), interrupts.end());
  auto below = [](const StackResult& r) { return r.below_root; };
  if (std::none_of(roots.begin(), roots.end(), below) &&
      std::none_of(indirect.begin(), indirect.end(), below)) {
    text("No function call information available.", html);
    return;
  }
  const std::vector<std::size_t> stacks = stacks_in_use(g);
  text(kIntro, html);
  sink_printf(sink, "\n");
  text(kMarks, html);
  bool indirect_from_roots = false;
  for (const StackResult& r : mains) {
    function_table("Main Function Tree", {&r}, stacks, false, html);
    indirect_from_roots |= r.indirect_met;
  }
  for (const StackResult& r : interrupts) {
    function_table("Interrupt Function Tree", {&r}, stacks, false, html);
    indirect_from_roots |= r.indirect_met;
  }
  // The indirect trees are printed only if a main or interrupt tree makes an indirect call, yet
  // the recursion and indirect-call tests below look at them in either case.
  if (indirect_from_roots && !indirect.empty()) {
    std::vector<const StackResult*> all;
    for (const StackResult& r : indirect) all.push_back(&r);
    function_table("Indirectly Called Functions", all, stacks, true, html);
  }
  sink_printf(sink, "\n");
  auto recursion = [](const StackResult& r) { return r.recursion_met; };
  auto indirect_call = [](const StackResult& r) { return r.indirect_met; };
  if (std::any_of(roots.begin(), roots.end(), recursion) ||
      std::any_of(indirect.begin(), indirect.end(), recursion)) {
    text("No Maximum Stack Depth is calculated due to the presence of recursion.", html);
  } else if (std::any_of(indirect.begin(), indirect.end(), indirect_call)) {
    text("No Maximum Stack Depth is calculated as there are indirect calls made\n"
         "from indirectly called function trees.",
         html);
  } else {
    maximum_depth_table(roots, indirect, stacks, html);
    text(kMaximumNote, html);
  }
  sink_printf(sink, "\n");
  text(kReliability, html);
}

}  // namespace

// The heading is written for every processor; only then does the row decide between the tables and
// the one-line notice.
void list_stack_usage(bool html) {
  TextSink* sink = list_sink();
  sink_printf(sink, "\n\n");
  list_section_heading("Stack Usage", html);
  sink_printf(sink, "\n");
  if (selected_cpu_row() != kCpuRowUc07) {
    text("Stack usage not supported for this cpu.", html);
  } else {
    list_results(graph(), html);
  }
  sink_printf(sink, "\n");
}

}  // namespace linker::call_graph
