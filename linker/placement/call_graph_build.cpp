// The program's call graph from the modules' function records: nodes in
// table order, placeholders for external functions nobody defines, callers
// lists with records instead of indexes, and the merge of every external
// record into its name's global record.
#include <algorithm>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/processor.h"
#include "linker/input/function_records.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"
#include "linker/placement/call_graph_model.h"

namespace linker::call_graph {
namespace {

// Turns the function records of the loaded modules into one graph that the later steps share
// through graph(). read_program_graph makes the nodes and the index table of each module, and
// resolve_call_lists then completes the callers lists in five passes. Their order matters: global
// records must be known before placeholders fill the gaps, and both must exist before callers are
// resolved and external records merged. The nodes live in a deque, so the raw Node pointers in
// tables, maps and call lists stay valid while nodes are added, until reset_graph deletes the
// graph.
Graph* current = nullptr;

// The range check keeps a part number beyond the part table from being used as an index. Such a
// record gets no part, the same as an external or non-relative one.
segment_record* function_part(const function_info_record& record, module_record* module) {
  if ((record.flags & kDefined) == 0 || record.relative == 0 || module == nullptr) return nullptr;
  if (record.part_number >= module->part_table.size()) return nullptr;
  return module->part_table[record.part_number];
}

Node& node_of_record(Graph& g, function_info_record& record, module_record* module) {
  Node& node = new_node(g);
  node.record = &record;
  node.flags = record.flags;
  node.name = record.name;
  node.module = module;
  node.flag_word = record.flag_word;
  node.part = function_part(record, module);
  node.static_parameters = from_vector(g, record.static_parameter_sizes);
  node.static_locals = from_vector(g, record.static_local_sizes);
  node.stack = from_vector(g, record.stack_sizes);
  node.parameter_block = from_vector(g, record.parameter_block_sizes);
  g.node_of.emplace(&record, &node);
  return node;
}

// Slot 5 carries a function name in function_slots. A bad index gives no function to name, so a
// fixed text takes its place.
void index_out_of_range(const module_record* module) {
  diag_text_arg(5, "F-INDEX out of range");
  diag_text_arg(4, module_name_text(module));
  diag_text_arg(3, module_file_path(module));
  report_error(113);
}

// Refuses an index past the end as well as one that hits an empty slot. In a table of 3 slots with
// slot 1 null, indexes 1 and 3 report error 113 and give null, while 0 and 2 give nodes. The loops
// in build_callers_lists skip such a call and go on.
Node* indexed(const std::vector<Node*>& table, std::uint32_t index, const module_record* module) {
  if (index >= table.size() || table[index] == nullptr) {
    index_out_of_range(module);
    return nullptr;
  }
  return table[index];
}

// With a module name in the element, the module text decides, so a function that is not its name's
// global record can be picked too. Without one, f must be the global record, and a function of the
// same name in another module is left alone.
bool matches(const overlay_function& element, const Node& f, const Graph& g) {
  if (std::string_view(plain_name_text(f.name)) != element.function) return false;
  if (element.module != nullptr) {
    return std::string_view(module_name_text(f.module)) == element.module;
  }
  auto global = g.global_of.find(f.name);
  return global != g.global_of.end() && global->second == &f;
}

void match_overlay_list(Graph& g, const overlay_function_list& list, std::uint32_t flag) {
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    for (const overlay_function& element : list) {
      // Flags are added, not replaced: a function named in two lists ends up with the flags of
      // both.
      if (matches(element, *f, g)) f->flags |= flag;
    }
  }
}

// The defined functions: suppressed parts, global records, the "-a" lists.
void mark_defined_functions(Graph& g) {
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    if (f->part != nullptr && (f->part->flags_b & kPartSuppressed) != 0) f->marks |= kMarkSuppressed;
    // When several modules define a function of the same name, the one in the module that holds
    // the name's definition becomes the global record. The others are still reached through their
    // own module's table.
    const entry_record* definition = name_definition(f->name);
    if (definition != nullptr && definition->module == f->module) g.global_of[f->name] = f;
  }
  const overlay_settings& settings = static_overlay_settings();
  // The lists are matched after the loop above has ended, because matches() consults global_of for
  // elements without a module.
  match_overlay_list(g, settings.parenthesized, kNotOverlayable);
  match_overlay_list(g, settings.bracketed, kExcluded);
  match_overlay_list(g, settings.braced, kInterrupt);
}

// A placeholder stands for an external function nobody defines.
void make_placeholders(Graph& g) {
  for (Node* x : g.table) {
    // The first external record of an undefined name stores its placeholder in global_of, so later
    // records of that name stop here and share it.
    if ((x->flags & kDefined) != 0 || g.global_of.count(x->name) != 0) continue;
    const entry_record* definition = name_definition(x->name);
    if (processor_in_groups() && definition != nullptr && definition->module != nullptr &&
        (definition->module->kind < 0x30 || definition->module->kind > 0x3F)) {
      function_slots(*x);
      report_warning(46);
    }
    Node& placeholder = new_node(g);
    // kDefined makes resolved() return a placeholder as it is. The placeholder is not entered in
    // g.table, so the passes over the table do not meet it.
    placeholder.flags = kPlaceholder | kDefined;
    placeholder.name = x->name;
    placeholder.module = x->module;
    g.global_of[x->name] = &placeholder;
  }
}

// The callers lists: the overlay calls name callers already, every stack
// call goes to the head of its callee's list naming the caller.
void build_callers_lists(Graph& g) {
  for (auto& [module, table] : g.modules) {
    for (Node* f : table) {
      if (f == nullptr) continue;
      std::vector<Call> callers;
      for (const call_record* c = f->record->overlay_calls; c != nullptr; c = c->next) {
        // An overlay call record hangs on the called function, so its callee field is read here as
        // the index of the caller.
        Node* caller = indexed(table, c->callee, module);
        if (caller == nullptr) continue;
        callers.push_back(Call{caller, from_vector(g, c->stack_sizes)});
      }
      f->calls.assign_in_order(std::move(callers));
      for (const call_record* c = f->record->indirect_calls; c != nullptr; c = c->next) {
        f->indirect_calls.push_back(from_vector(g, c->stack_sizes));
      }
    }
    // This needs a loop of its own. assign_in_order replaces a whole list, so a stack call pushed
    // onto a function that the first loop had not reached yet would be lost.
    for (Node* f : table) {
      if (f == nullptr) continue;
      for (const call_record* c = f->record->stack_calls; c != nullptr; c = c->next) {
        Node* callee = indexed(table, c->callee, module);
        if (callee == nullptr) continue;
        callee->calls.push_front(Call{f, from_vector(g, c->stack_sizes)});
      }
    }
  }
}

Node* resolved(Graph& g, Node* f) {
  if ((f->flags & kDefined) != 0) return f;
  auto global = g.global_of.find(f->name);
  return global != g.global_of.end() ? global->second : f;
}

void resolve_defined_lists(Graph& g) {
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    for (Call& call : f->calls) call.function = resolved(g, call.function);
  }
}

// The set is filled from the list once, on the first merge, and merge_external_records then
// extends it with each call it adds. Testing a caller thus needs no walk through a long list.
std::unordered_set<const Node*>& listed_callers(Node& global) {
  if (!global.listed_callers) {
    global.listed_callers = std::make_unique<std::unordered_set<const Node*>>();
    for (const Call& call : global.calls) global.listed_callers->insert(call.function);
  }
  return *global.listed_callers;
}

// Every external record goes into its name's global record.
void merge_external_records(Graph& g) {
  for (Node* x : g.table) {
    if ((x->flags & kDefined) != 0) continue;
    // at() throws for a missing name; make_placeholders has seen to it that each external record
    // in the table has an entry.
    Node* global = g.global_of.at(x->name);
    global->flags |= kCalledFromOtherModule |
                     (x->flags & (kIndirectlyCalled | kNeedsFnt | kNeedsIcall));
    // The larger size wins area by area: {2, 6} in the global record and {4, 0} in the external
    // one give {4, 6}.
    max_into(global->static_parameters, x->static_parameters);
    std::unordered_set<const Node*>& listed = listed_callers(*global);
    for (Call& call : x->calls) {
      call.function = resolved(g, call.function);
      // Callers are compared by address, so the caller has to be resolved first. One that is
      // listed already, from the global record itself or from an earlier external record, is not
      // added again.
      if (!listed.insert(call.function).second) continue;
      global->calls.push_front(std::move(call));
    }
    x->calls.clear();
  }
}

}  // namespace

// The graph is made on first use. After reset_graph the next call starts an empty one, and
// references taken before the reset are dead.
Graph& graph() {
  if (current == nullptr) current = new Graph;
  return *current;
}

void reset_graph() {
  delete current;
  current = nullptr;
}

Node& new_node(Graph& g) {
  Node& node = g.nodes.emplace_back();
  // The count is taken after the node was added, so numbers start at 1.
  node.sequence = static_cast<std::uint32_t>(g.nodes.size());
  node.overlay_base = sized(g);
  node.stack_before = sized(g);
  node.stack_deepest = sized(g);
  node.static_parameters = sized(g);
  node.static_locals = sized(g);
  node.stack = sized(g);
  node.parameter_block = sized(g);
  return node;
}

Sizes sized(const Graph&) { return Sizes{}; }

Sizes from_vector(const Graph& g, const size_vector& v) {
  Sizes sizes{};
  // Entries from n upward keep their 0, which lets add_into, max_into and any_nonzero run over the
  // whole array without knowing n.
  for (std::size_t i = 0; i < g.n; ++i) sizes[i] = v.Get(static_cast<std::uint32_t>(i));
  return sizes;
}

void add_into(Sizes& a, const Sizes& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
}

void max_into(Sizes& a, const Sizes& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] = std::max(a[i], b[i]);
}

bool any_nonzero(const Sizes& a) {
  return std::any_of(a.begin(), a.end(), [](std::uint32_t v) { return v != 0; });
}

bool uses_static_overlay(const Node& f) {
  return any_nonzero(f.static_locals) || any_nonzero(f.static_parameters) ||
         any_nonzero(f.overlay_base);
}

const char* node_name(const Node& f) { return plain_name_text(f.name); }

void function_slots(const Node& f) {
  diag_text_arg(5, node_name(f));
  diag_text_arg(4, f.module != nullptr ? module_name_text(f.module) : "");
  diag_text_arg(3, f.module != nullptr ? module_file_path(f.module) : "");
}

bool processor_in_groups() { return cpu_in_set_a_or_b(selected_cpu_row()); }

std::uint32_t model_number(const Graph& g) {
  for (const auto& [module, table] : g.modules) {
    if (module->kind >= 16 && module->kind <= 31) return module->kind & 0x0F;
  }
  return 0;
}

void read_program_graph(Graph& g) {
  // The clamp keeps n inside the Sizes array and above zero: a segment count of 0 gives 1, and 6
  // gives 4.
  g.n = std::clamp<std::size_t>(frame_segment_count(), 1, kMaxAreas);
  g.overlay_baseline = sized(g);
  g.stack_baseline = sized(g);
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1 || m->function_table == nullptr) continue;
      // Slots without a record stay null instead of being closed up, because call records refer to
      // functions by their position in this table.
      std::vector<Node*> table(m->function_table->count, nullptr);
      for (std::uint32_t i = 0; i < m->function_table->count; ++i) {
        auto* record = static_cast<function_info_record*>(m->function_table->slots[i]);
        if (record == nullptr) continue;
        table[i] = &node_of_record(g, *record, m);
        g.table.push_back(table[i]);
      }
      g.modules.emplace_back(m, std::move(table));
    }
  }
}

void resolve_call_lists(Graph& g) {
  mark_defined_functions(g);
  make_placeholders(g);
  build_callers_lists(g);
  // Has to precede the merge: the sets of listed callers are built from these lists and compare
  // node addresses, so an unresolved caller would not be recognized as a duplicate.
  resolve_defined_lists(g);
  merge_external_records(g);
}

}  // namespace linker::call_graph
