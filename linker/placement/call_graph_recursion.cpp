// The "-a#" call declarations, the recursion search and the recursive
// systems. The searches keep their own stacks: a call chain as long as the
// input cares to make it must not reach the depth of the native stack.
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/processor.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"
#include "linker/placement/call_graph_model.h"

namespace linker::call_graph {
namespace {

// Adds the callers that the declarations name for indirect calls, then finds the functions that
// can reach themselves and gathers each such group under a system node. The declarations go first,
// because a call they add can close a cycle. The search is Tarjan's algorithm run over the callers
// lists; a cycle is the same seen from either direction, so callers serve as well as callees. It
// gives the functions of one recursive group the same system_number, by which
// make_recursive_systems collects them before setting it back to 0.
constexpr std::uint32_t kFlagWordMakesIndirectCalls = 0x40000;

std::string element_text(const overlay_function& element) {
  if (element.module == nullptr) return element.function;
  return std::string(element.module) + ":" + element.function;
}

// Several modules may carry the same name, so a module without the function does not end the
// search. The first match in module order, then table order, is taken.
Node* find_in_module(Graph& g, const overlay_function& element) {
  for (auto& [module, table] : g.modules) {
    if (std::string_view(module_name_text(module)) != element.module) continue;
    for (Node* f : table) {
      if (f != nullptr && std::string_view(node_name(*f)) == element.function) return f;
    }
  }
  return nullptr;
}

Node* find_global(Graph& g, const overlay_function& element) {
  const scoped_name* name = get_plain_name(element.function);
  auto global = g.global_of.find(name);
  // A global record alone is not enough, since make_placeholders also enters names that nobody
  // defines. The name must have a definition as well.
  if (global == g.global_of.end() || name_definition(name) == nullptr) return nullptr;
  return global->second;
}

// Reports error 108 when nothing is found. The null result tells the callers to drop this one
// element and carry on with the rest of the list.
Node* look_up(Graph& g, const overlay_function& element) {
  Node* f = element.module != nullptr ? find_in_module(g, element) : find_global(g, element);
  if (f == nullptr) {
    diag_text_arg(3, element_text(element));
    report_error(108);
  }
  return f;
}

std::vector<Node*> declared_callees(Graph& g, const overlay_function_list& list) {
  std::vector<Node*> callees;
  for (const overlay_function& element : list) {
    Node* f = look_up(g, element);
    if (f == nullptr) continue;
    // A declaration may name as callee just a function that is marked as called indirectly;
    // another is reported with error 109 and left out.
    if ((f->flags & kIndirectlyCalled) == 0) {
      diag_text_arg(3, element_text(element));
      report_error(109);
      continue;
    }
    callees.push_back(f);
  }
  return callees;
}

std::vector<Node*> declared_callers(Graph& g, const overlay_function_list& list) {
  std::vector<Node*> callers;
  for (const overlay_function& element : list) {
    Node* f = look_up(g, element);
    if (f == nullptr) continue;
    // The test reads the flag word and not kMakesIndirectCalls, which apply_declaration clears on
    // a caller once it has been declared.
    if ((f->flag_word & kFlagWordMakesIndirectCalls) == 0) {
      diag_text_arg(3, element_text(element));
      report_error(110);
      continue;
    }
    callers.push_back(f);
  }
  return callers;
}

void apply_declaration(Graph& g, const overlay_declaration& declaration) {
  const std::vector<Node*> callees = declared_callees(g, declaration.second);
  const std::vector<Node*> callers = declared_callers(g, declaration.first);
  for (Node* callee : callees) {
    for (Node* caller : callers) {
      Sizes stack = sized(g);
      // The declaration does not say which call site reaches which callee, so the new call takes
      // the largest stack per entry. Sites with {2, 0} and {1, 4} give {2, 4}.
      for (const Sizes& site : caller->indirect_calls) max_into(stack, site);
      callee->calls.push_front(Call{caller, std::move(stack)});
    }
  }
  // The marks are cleared in a second pass because the first one still needs each caller's
  // indirect_calls for every callee; clearing them at once would leave the second callee with zero
  // stack sizes. If either list is empty, neither pass changes anything.
  for (Node* callee : callees) {
    for (Node* caller : callers) {
      caller->flags &= ~kMakesIndirectCalls;
      caller->indirect_calls.clear();
      callee->flags = (callee->flags & ~kIndirectlyCalled) | kDeclaredCallee;
    }
  }
}

// On processors outside set b, any recursive function sets recursion_found. Within the set, it
// takes one that uses static overlay, and that function is also kept in error_105_function. The
// early return preserves the first one found.
void mark_recursive(Graph& g, Node& f) {
  if ((f.flags & kRecursive) != 0) return;
  f.flags |= kRecursive;
  if (g.recursion_found) return;
  if (!cpu_in_set_b(selected_cpu_row())) {
    g.recursion_found = true;
    return;
  }
  if (uses_static_overlay(f)) {
    g.recursion_found = true;
    g.error_105_function = &f;
  }
}

struct SearchFrame {
  Node* node;
  std::size_t next = 0;
};

// One strongly connected part of the callers graph closes at its first
// node: it is a recursive system when it has more than one function or a
// function that calls itself.
void close_component(Graph& g, Node& top, std::vector<Node*>& pending) {
  std::vector<Node*> component;
  Node* member = nullptr;
  do {
    member = pending.back();
    pending.pop_back();
    member->on_search_stack = false;
    component.push_back(member);
  } while (member != &top);
  bool recursive = component.size() > 1;
  // A component of one function is recursive just when the function is among its own callers,
  // which the size test cannot tell.
  for (const Call& call : top.calls) recursive |= call.function == &top;
  if (!recursive) {
    top.flags = (top.flags & ~kVisited) | kDone;
    return;
  }
  const std::uint32_t number = g.next_system++;
  for (Node* f : component) {
    mark_recursive(g, *f);
    f->system_number = number;
    f->flags = (f->flags & ~kVisited) | kDone;
  }
}

// For A and B calling each other, A gets index 1 and B index 2. B finds A still on the stack and
// lowers its search_low to 1. A ends with low 1 equal to its index and closes the component,
// taking both off pending. B, with low 1 and index 2, closes nothing.
void search_from(Graph& g, Node& start, std::uint32_t& counter) {
  std::vector<SearchFrame> frames;
  std::vector<Node*> pending;
  auto enter = [&](Node& f) {
    f.search_index = f.search_low = ++counter;
    f.flags |= kVisited;
    f.on_search_stack = true;
    pending.push_back(&f);
    frames.push_back(SearchFrame{&f});
  };
  enter(start);
  while (!frames.empty()) {
    SearchFrame& frame = frames.back();
    Node& f = *frame.node;
    if (frame.next < f.calls.size()) {
      // next is advanced before enter() runs, because enter() adds to frames and may move them,
      // leaving the frame reference invalid. f and caller refer to nodes, which do not move.
      Node& caller = *f.calls[frame.next++].function;
      if (caller.search_index == 0) {
        enter(caller);
      } else if (caller.on_search_stack) {
        f.search_low = std::min(f.search_low, caller.search_index);
      }
      continue;
    }
    // From here on frame is dead, but f still refers to the node, whose low value is handed to the
    // function it was entered from.
    frames.pop_back();
    if (!frames.empty()) {
      Node& parent = *frames.back().node;
      parent.search_low = std::min(parent.search_low, f.search_low);
    }
    if (f.search_low == f.search_index) close_component(g, f, pending);
  }
}

void join_system(Node& system, Node& f) {
  f.system = &system;
  // Each new member goes to the front, so the function joined last is the head and the one
  // make_system started from is at the end.
  system.members.insert(system.members.begin(), &f);
  add_into(system.static_parameters, f.static_parameters);
  add_into(system.static_locals, f.static_locals);
  add_into(system.parameter_block, f.parameter_block);
  add_into(system.stack, f.stack);
}

// Collects the members by walking the callers lists from first. The members of one component all
// reach each other through callers inside it, so none is missed. The system node goes into
// g.systems and not into g.table.
void make_system(Graph& g, Node& first) {
  Node& system = new_node(g);
  system.flags = kRecursive;
  system.name = first.name;
  system.module = first.module;
  system.static_parameters = first.static_parameters;
  system.static_locals = first.static_locals;
  system.parameter_block = first.parameter_block;
  system.stack = first.stack;
  system.members.push_back(&first);
  // Set before the walk so that a cycle leading back to first does not join it again.
  first.system = &system;
  g.systems.push_back(&system);
  const std::uint32_t number = first.system_number;
  std::vector<SearchFrame> frames{SearchFrame{&first}};
  while (!frames.empty()) {
    SearchFrame& frame = frames.back();
    if (frame.next == frame.node->calls.size()) {
      frames.pop_back();
      continue;
    }
    Node& caller = *frame.node->calls[frame.next++].function;
    // Passes over callers outside this system and those that joined before. Without the last test
    // a function reached by two paths would have its sizes added twice, and the walk round a cycle
    // would not end.
    if ((caller.flags & kRecursive) == 0 || caller.system_number != number ||
        caller.system != nullptr) {
      continue;
    }
    join_system(system, caller);
    frames.push_back(SearchFrame{&caller});
  }
  for (Node* member : system.members) member->system_number = 0;
}

}  // namespace

void apply_call_declarations(Graph& g) {
  const overlay_settings& settings = static_overlay_settings();
  // Without declarations the warnings below are not given either.
  if (settings.declarations.empty()) return;
  for (const overlay_declaration& declaration : settings.declarations) {
    apply_declaration(g, declaration);
  }
  // What still carries these marks was covered by no declaration: 41 is for functions making
  // indirect calls, 43 for functions called indirectly.
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->flags & kMakesIndirectCalls) == 0) continue;
    function_slots(*f);
    report_warning(41);
  }
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->flags & kIndirectlyCalled) == 0) continue;
    function_slots(*f);
    report_warning(43);
  }
}

void find_recursive_systems(Graph& g) {
  // One counter serves all searches, so an index is not given out twice. The first is 1, which
  // leaves 0 to mean not yet visited.
  std::uint32_t counter = 0;
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0 || (f->flags & kDone) != 0 || f->search_index != 0) continue;
    search_from(g, *f, counter);
  }
}

void make_recursive_systems(Graph& g) {
  for (Node* f : g.table) {
    // make_system sets system in all members, so the first member in table order makes the node
    // and the others are skipped.
    if ((f->flags & kRecursive) == 0 || f->system != nullptr) continue;
    make_system(g, *f);
  }
}

}  // namespace linker::call_graph
