// The function trees: roots, the indirect-call propagation, the reversal of
// the callers lists into callee lists, the eight tree categories and the
// walk that gives every function its overlay base and stack depth. Each
// search keeps an explicit stack of frames.
#include <algorithm>
#include <string_view>

#include "linker/driver/check_options.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/processor.h"
#include "linker/placement/call_graph_model.h"

namespace linker::call_graph {
namespace {

// A function with this bit set gets neither warning 39 nor the exclusion that goes with it.
constexpr std::uint32_t kFlagWordNotCalledWarning = 0x0800;
// Any one of these bits makes a function its own root. They include both bits of
// kFlagWordOutsideOverlayCheck, so a function spared that check is also a root of its own.
constexpr std::uint32_t kFlagWordOwnRoot = 0xC010;
constexpr std::uint32_t kFlagWordOutsideOverlayCheck = 0x4000 | 0x8000;

// The node that carries the results for f: its system if it belongs to one, otherwise f itself.
// The walk treats a system as a single function, which is how cycles among its members disappear.
Node& unit(Node& f) { return f.system != nullptr ? *f.system : f; }

bool overlay_flag(std::uint32_t bit) { return (static_overlay_settings().flags & bit) != 0; }

// The roots of the call trees: defined functions that nothing calls, or
// that are called indirectly. An interrupt function that calls others is
// warning 22; in processor groups an uncalled function that would use the
// static overlay is warning 39 and leaves the overlay.
void mark_roots(Graph& g) {
  const bool groups = processor_in_groups();
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    if ((f->marks & kMarkSuppressed) == 0 &&
        (f->calls.empty() || (f->flags & kIndirectlyCalled) != 0)) {
      f->flags |= kRoot;
    }
    if ((f->flags & kInterrupt) != 0 && !f->calls.empty()) {
      function_slots(*f);
      report_warning(22);
    }
    if (!groups || !f->calls.empty()) continue;
    constexpr std::uint32_t kSpared =
        kCalledFromOtherModule | kExcluded | kNotOverlayable | kInterrupt | kIndirectlyCalled;
    if ((f->flags & kSpared) != 0 || (f->flag_word & kFlagWordNotCalledWarning) != 0) continue;
    if (std::string_view(node_name(*f)) == "main" || !uses_static_overlay(*f)) continue;
    function_slots(*f);
    report_warning(39);
    // The exclusion keeps qualifies from starting a tree here and own_root from counting the
    // function as a root, so mark_roots has to run before both.
    f->flags |= kExcluded;
  }
}

// Looks only at functions that are called indirectly or are recursive. Static parameters outside
// the default area are error 69 for both kinds, static locals only for recursive ones: an
// indirectly called function with 8 of locals and no parameters there is just marked. The error is
// given once per function, however many areas are affected.
void check_overlay_memory(Graph& g, Node& f, std::uint32_t default_area) {
  if ((f.flags & (kIndirectlyCalled | kRecursive)) == 0) return;
  if ((f.flag_word & kFlagWordOutsideOverlayCheck) != 0) return;
  if (!cpu_in_set_a(selected_cpu_row())) {
    if (uses_static_overlay(f)) f.marks |= kMarkUsesOverlay;
    return;
  }
  bool reported = false;
  for (std::size_t i = 0; i < g.n; ++i) {
    if (i == default_area) continue;
    if (f.static_parameters[i] != 0 || f.static_locals[i] != 0) f.marks |= kMarkUsesOverlay;
    const bool bad = f.static_parameters[i] != 0 ||
                     ((f.flags & kRecursive) != 0 && f.static_locals[i] != 0);
    if (bad && !reported) {
      reported = true;
      function_slots(f);
      report_error(69);
    }
  }
}

// Tells whether the upward search stops at f. A function that is uncalled but called indirectly or
// excluded is no root, so its search ends with no roots at all.
bool own_root(const Node& f) {
  if ((f.flags & kInterrupt) != 0 || (f.flag_word & kFlagWordOwnRoot) != 0) return true;
  return f.calls.empty() && (f.flags & (kIndirectlyCalled | kExcluded)) == 0;
}

// The callers whose roots count for f: for a system member, the callers of
// every member from outside the system.
std::vector<Node*> root_callers(const Node& f) {
  std::vector<Node*> callers;
  auto take = [&](const Node& from) {
    for (const Call& call : from.calls) {
      Node* c = call.function;
      if ((c->marks & kMarkSuppressed) != 0) continue;
      // Calls within the system are skipped, since they lead to no new root and would send the
      // search round the cycle.
      if (f.system != nullptr && c->system == f.system) continue;
      callers.push_back(c);
    }
  };
  if (f.system == nullptr) {
    take(f);
  } else {
    for (const Node* member : f.system->members) take(*member);
  }
  return callers;
}

// The search state of one function. Two different roots already prove that it is shared between
// trees, so no more are kept.
struct RootFrame {
  Node* f;
  std::vector<Node*> callers;
  std::size_t next = 0;
  Node* first = nullptr;
  Node* second = nullptr;
};

// Null and repeated roots are ignored: the sequence A, A, B, C leaves first A and second B.
void gather_root(RootFrame& frame, Node* root) {
  if (root == nullptr || frame.second != nullptr) return;
  if (frame.first == nullptr) {
    frame.first = root;
  } else if (root != frame.first) {
    frame.second = root;
  }
}

// Stores the roots found and gives warning 16 if there are two and the function uses the overlay.
void finish_roots(RootFrame& frame) {
  Node& f = *frame.f;
  f.first_root = frame.first;
  f.second_root = frame.second;
  if (frame.second == nullptr) return;
  const bool report = (f.flags & kDefined) != 0 && (f.marks & kMarkSuppressed) == 0 &&
                      (f.marks & kMarkUsesOverlay) != 0 && !overlay_flag(kOverlayW);
  if (!report) return;
  function_slots(f);
  diag_text_arg(10, node_name(*frame.first));
  diag_text_arg(12, node_name(*frame.second));
  report_warning(16);
  // After the warning both roots are dropped, so the functions called from here do not inherit the
  // pair and repeat the warning for the same conflict. If nothing was reported, the pair is passed
  // on.
  f.first_root = f.second_root = nullptr;
}

// The two-trees check. The done mark tells the functions whose roots are
// still to find; it is cleared on the way.
void find_tree_roots(Node& start) {
  if ((start.flags & kDone) == 0) return;
  std::vector<RootFrame> frames;
  auto enter = [&](Node& f) -> bool {
    // Cleared on entry and not on completion, so a function is entered once even if the callers
    // form a loop.
    f.flags &= ~kDone;
    if (own_root(f)) {
      f.first_root = &f;
      f.second_root = nullptr;
      return false;
    }
    frames.push_back(RootFrame{&f, root_callers(f)});
    return true;
  };
  if (!enter(start)) return;
  while (!frames.empty()) {
    RootFrame& frame = frames.back();
    // The search stops at the second root. Callers left unvisited keep their done mark, and the
    // loop in check_overlay_and_roots takes up the defined ones later.
    if (frame.second == nullptr && frame.next < frame.callers.size()) {
      Node& caller = *frame.callers[frame.next++];
      // When enter pushes a frame, the reference to the current one may dangle, hence the
      // immediate continue. The caller's roots then arrive when its own frame is finished; an own
      // root or an earlier result is read directly below.
      if ((caller.flags & kDone) != 0 && enter(caller)) continue;
      gather_root(frame, caller.first_root);
      gather_root(frame, caller.second_root);
      continue;
    }
    // The frame is moved out before the pop destroys it. finish_roots must run before the parent
    // gathers, because it fills in, or drops, the roots that are read from the node.
    RootFrame done = std::move(frame);
    frames.pop_back();
    finish_roots(done);
    if (!frames.empty()) {
      gather_root(frames.back(), done.f->first_root);
      gather_root(frames.back(), done.f->second_root);
    }
  }
}

void check_overlay_and_roots(Graph& g) {
  // The two low bits select the area that check_overlay_memory skips; a model number of 6 gives
  // area 2.
  const std::uint32_t default_area = model_number(g) & 3;
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    check_overlay_memory(g, *f, default_area);
    if ((f->flags & kDone) != 0) find_tree_roots(*f);
  }
}

// Carries kMakesIndirectCalls upwards to the callers, direct and remote, so it has to run while
// calls still holds callers. Here the done mark means already reached, the opposite of its meaning
// in find_tree_roots, which has cleared it on the defined functions when that check ran.
void spread_indirect_calls(Node& start) {
  std::vector<Node*> stack{&start};
  auto reach = [&](Node* c) {
    if ((c->flags & kDone) != 0) return;
    c->flags |= kMakesIndirectCalls | kDone;
    stack.push_back(c);
  };
  while (!stack.empty()) {
    Node* x = stack.back();
    stack.pop_back();
    if (x->system == nullptr) {
      for (const Call& call : x->calls) reach(call.function);
      continue;
    }
    // One member that makes indirect calls makes the whole system do so, because every member can
    // reach it.
    for (Node* member : x->system->members) {
      reach(member);
      for (const Call& call : member->calls) {
        Node* c = call.function;
        if ((c->flags & kDefined) != 0 && (c->flags & kRecursive) == 0) reach(c);
      }
    }
  }
}

void propagate_indirect_calls(Graph& g) {
  for (Node* f : g.table) {
    if ((f->flags & kDefined) != 0 && (f->flags & kMakesIndirectCalls) != 0) {
      spread_indirect_calls(*f);
    }
  }
}

// Reverses the lists in place. New callee entries go to the front and reversed_calls counts them,
// so a function handled later can tell them from its remaining callers. If A calls B, B calls C
// and C comes first in the table, B's list becomes C, A with a count of 1; B's turn then takes
// only A and gives A the callee B.
void reverse_call_lists(Graph& g) {
  for (Node* f : g.table) {
    // The list of an undefined function is left alone, so such a function is entered in nobody's
    // callee list.
    if ((f->flags & kDefined) == 0) continue;
    if (f->reversed_calls > 0xFFFFFFFFull) {
      internal_error_diag("Value is too large to be represented as a unsigned 32-bit quantity.");
    }
    const auto keep = static_cast<std::size_t>(f->reversed_calls);
    for (Call& call : f->calls.take_after(keep)) {
      Node* caller = call.function;
      caller->calls.push_front(Call{f, std::move(call.stack)});
      ++caller->reversed_calls;
    }
  }
}

// The flags a tree's root must all have, and those of which it may have none.
struct Category {
  std::uint32_t required;
  std::uint32_t excluded;
};

// One masked comparison tests everything: required flags and kDefined must be set, the excluded
// ones, kExcluded and kVisited clear. The kVisited part keeps a function already walked in another
// tree from starting its own.
bool qualifies(const Node& f, const Category& c) {
  return (f.flags & (c.required | c.excluded | kExcluded | kVisited | kDefined)) ==
             (c.required | kDefined) &&
         (f.marks & kMarkSuppressed) == 0;
}

// The end of the function's overlay data, which lies above that of its callees. A system counts
// its static parameters twice: base 10, locals 4 and parameters 3 end at 17 for a plain function
// and at 20 for a system.
Sizes tree_overlay(const Node& f) {
  Sizes s = f.overlay_base;
  add_into(s, f.static_locals);
  add_into(s, f.static_parameters);
  if (!f.members.empty()) add_into(s, f.static_parameters);
  return s;
}

Sizes tree_stack(const Node& f) {
  Sizes t = f.stack_before;
  add_into(t, f.stack_deepest);
  return t;
}

// The values gathered while a function is open. On closing, b becomes overlay_base, p becomes
// stack_before and q, with the parameter block added, stack_deepest.
struct WalkFrame {
  Node* f;
  std::vector<const Call*> calls;
  std::size_t next = 0;
  Sizes b, p, q;
  ListingNode* listing = nullptr;
  ListingNode* last_child = nullptr;
};

// Walks one tree in post-order: a function gets its values when all its callees have theirs. The
// visited and value flags live in the nodes and so carry over to later trees.
struct Walk {
  Graph& g;
  Category category;
  bool listing;
  std::vector<WalkFrame> frames;

  ListingNode* make_listing(const Node& f) {
    if (!listing) return nullptr;
    // The links between listing nodes are plain pointers, so listing_nodes must keep its elements
    // in place as it grows.
    ListingNode& node = g.listing_nodes.emplace_back();
    node.function = &f;
    node.recursive = !f.members.empty();
    // Read before open sets kHasValues; creating the node after open would show every function as
    // already listed.
    node.already_listed = (f.flags & kHasValues) != 0;
    return &node;
  }

  // Appends child to the function on top of the frames, so it must run before the child's own
  // frame is pushed. The root finds no frames and stays unlinked.
  void link_child(ListingNode* child) {
    if (child == nullptr || frames.empty()) return;
    WalkFrame& parent = frames.back();
    if (parent.last_child == nullptr) {
      parent.listing->first_child = child;
    } else {
      parent.last_child->next_sibling = child;
    }
    parent.last_child = child;
  }

  // Collects the calls that leave f, for a system those of all its members except calls inside it.
  // The pointers go into the call lists, which must not change during the walk.
  std::vector<const Call*> callee_calls(const Node& f) {
    std::vector<const Call*> calls;
    if (f.members.empty()) {
      for (const Call& call : f.calls) calls.push_back(&call);
      return calls;
    }
    for (const Node* member : f.members) {
      for (const Call& call : member->calls) {
        if (call.function->system != &f) calls.push_back(&call);
      }
    }
    return calls;
  }

  // A callee that is a root of another category is left for its own tree, unless it has values
  // already, which can then be used as they are.
  bool visits(const Node& callee) const {
    if ((callee.flags & kNotOverlayable) != 0) return false;
    return (callee.flags & kRoot) == 0 || qualifies(callee, category) ||
           (callee.flags & kHasValues) != 0;
  }

  // Opens f; false when f had its values already.
  bool open(Node& f, ListingNode* node) {
    link_child(node);
    if ((f.flags & kVisited) != 0) return false;
    f.flags |= kVisited | kHasValues;
    // Marking the members keeps any of them from starting a tree of its own later.
    for (Node* member : f.members) member->flags |= kVisited | kHasValues;
    WalkFrame frame{&f, callee_calls(f), 0, {}, {}, {}, nullptr, nullptr};
    // The baselines are the floor for every function opened in this tree, so it is placed no lower
    // than where the preceding trees ended, even if it calls nothing.
    frame.b = g.overlay_baseline;
    frame.p = g.stack_baseline;
    frame.q = f.stack;
    frame.listing = node;
    frames.push_back(std::move(frame));
    return true;
  }

  // Raises the overlay base above the callee's end and keeps the deepest stack path. p and q are
  // replaced together so that their sum belongs to one real path: p 0 and q 6 against a call with
  // 2 and a callee needing 10 become 10 and 2, total 12, where separate maxima would give 16.
  void take_callee(WalkFrame& frame, const Call& call, const Node& callee) {
    max_into(frame.b, tree_overlay(callee));
    const Sizes t = tree_stack(callee);
    for (std::size_t i = 0; i < g.n; ++i) {
      // The sums are formed in 64 bits so that two large 32-bit values cannot wrap and turn the
      // comparison round.
      const std::uint64_t mine = std::uint64_t{frame.p[i]} + frame.q[i];
      const std::uint64_t theirs = std::uint64_t{call.stack[i]} + t[i];
      if (mine < theirs) {
        frame.p[i] = t[i];
        frame.q[i] = call.stack[i];
      }
    }
  }

  void close(WalkFrame& frame) {
    Node& f = *frame.f;
    f.overlay_base = frame.b;
    f.stack_before = frame.p;
    f.stack_deepest = frame.q;
    add_into(f.stack_deepest, f.parameter_block);
  }

  // The walk of one tree; the root's results.
  Node& run(Node& root, ListingNode*& root_listing) {
    Node& start = unit(root);
    root_listing = make_listing(start);
    if (!open(start, root_listing)) return start;
    while (!frames.empty()) {
      WalkFrame& frame = frames.back();
      if (frame.next == frame.calls.size()) {
        close(frame);
        const Node* done = frame.f;
        frames.pop_back();
        if (!frames.empty()) {
          WalkFrame& parent = frames.back();
          // next was advanced when the callee was opened, so next - 1 is the call that led to it.
          take_callee(parent, *parent.calls[parent.next - 1], *done);
        }
        continue;
      }
      const Call& call = *frame.calls[frame.next++];
      if (!visits(*call.function)) continue;
      Node& callee = unit(*call.function);
      // If the callee was opened, its values are taken when it closes; otherwise they exist from
      // an earlier visit and are taken at once.
      if (open(callee, make_listing(callee))) continue;
      take_callee(frames.back(), call, callee);
    }
    return start;
  }
};

// Walks the trees of one category and moves the baselines on. Normally each tree starts where the
// last one ended; overlaid trees all start at the same place and the largest decides the end. From
// baseline 100, trees needing 10 and 6 end at 116 in sequence and at 110 overlaid.
std::size_t process_tree_category(Graph& g, const Category& category, bool overlaid,
                                  const char* title, bool listing) {
  std::size_t trees = 0;
  Sizes max_overlay = g.overlay_baseline;
  Sizes max_stack = g.stack_baseline;
  const Sizes start_overlay = g.overlay_baseline;
  const Sizes start_stack = g.stack_baseline;
  for (Node* f : g.table) {
    if (!qualifies(*f, category)) continue;
    TreeHeader* header = nullptr;
    if (listing) {
      header = &g.trees.emplace_back();
      header->title = title;
      header->overlay_start = g.overlay_baseline;
      header->stack_start = g.stack_baseline;
    }
    Walk walk{g, category, listing, {}};
    ListingNode* root_listing = nullptr;
    const Node& result = walk.run(*f, root_listing);
    const Sizes s = tree_overlay(result);
    const Sizes t = tree_stack(result);
    if (header != nullptr) {
      header->root = root_listing;
      header->overlay_end = s;
      header->stack_end = t;
    }
    const bool used = any_nonzero(s);
    f->marks = used ? (f->marks | kMarkUsesOverlay) : (f->marks & ~kMarkUsesOverlay);
    if ((category.required & kIndirectlyCalled) != 0 && used) g.indirect_tree_overlay = true;
    // The depth includes the baseline, so trees placed in sequence add up. A limit of 0 turns the
    // check off, and a depth equal to the limit passes.
    const std::uint32_t deepest = t.empty() ? 0 : *std::max_element(t.begin(), t.end());
    if (stack_depth_check_given() && stack_depth_limit() != 0 && stack_depth_limit() < deepest) {
      diag_text_arg(3, node_name(*f));
      diag_number_arg(6, static_cast<std::int32_t>(deepest));
      report_error(150);
    }
    if (!overlaid) {
      g.overlay_baseline = s;
      g.stack_baseline = t;
    } else {
      max_into(max_overlay, s);
      max_into(max_stack, t);
      g.overlay_baseline = start_overlay;
      g.stack_baseline = start_stack;
    }
    ++trees;
  }
  if (overlaid && trees != 0) {
    g.overlay_baseline = max_overlay;
    g.stack_baseline = max_stack;
  }
  return trees;
}

struct CategoryRow {
  Category category;
  const char* title;
};

// The order is the placement order, as each row starts from the baselines the previous one left.
// The rows exclude each other, so a function fits one at most. compute_trees and
// report_unreliable_overlay address rows by index and must follow any reordering.
constexpr CategoryRow kCategories[] = {
    {{kNotOverlayable, kInterrupt | kMakesIndirectCalls},
     "Function tree that is flagged as not overlayable\n(Is not an interrupt and does not make "
     "indirect calls)"},
    {{kInterrupt, kMakesIndirectCalls},
     "Interrupt function tree that does not make\nindirect calls"},
    {{kIndirectlyCalled, kNotOverlayable | kInterrupt | kMakesIndirectCalls},
     "Indirectly called function tree that does not make\nindirect calls (Is not an interrupt "
     "and is not flagged\nas not overlayable)"},
    {{kNotOverlayable | kMakesIndirectCalls, kInterrupt},
     "Function tree that is flagged as not overlayable\n(Makes indirect calls and is not an "
     "interrupt)"},
    {{kInterrupt | kMakesIndirectCalls, 0}, "Interrupt function tree that makes indirect calls\n"},
    {{kIndirectlyCalled | kMakesIndirectCalls, kNotOverlayable | kInterrupt},
     "Indirectly called function tree that makes indirect\ncalls (Is not an interrupt and is not "
     "flagged as not\noverlayable)"},
    {{kRoot | kMakesIndirectCalls, kNotOverlayable | kInterrupt | kIndirectlyCalled},
     "Function tree that makes indirect calls"},
    {{kRoot, kNotOverlayable | kInterrupt | kMakesIndirectCalls | kIndirectlyCalled},
     "Function tree"},
};

// Concerns only programs with indirectly called trees; c3 is the third category, count[2], and so
// on. kOverlayI silences warnings 37 and 38, and in compute_trees also stops those trees from
// sharing memory, but it has no effect on warning 36.
void report_unreliable_overlay(const Graph& g, const std::size_t (&count)[8]) {
  const std::size_t c3 = count[2], c5 = count[4], c6 = count[5], c7 = count[6];
  if (c3 == 0 && c6 == 0) return;
  const bool i_flag = overlay_flag(kOverlayI);
  if (c6 > 0 && g.indirect_tree_overlay) report_warning(36);
  if (c5 > 1 && !i_flag) report_warning(37);
  if (c5 > 0 && c7 > 0 && !i_flag) report_warning(38);
}

}  // namespace

// Places every defined function after the one before it, without looking at calls, so nothing is
// shared. A function with locals 4 and parameters 2 moves the next one up by 6.
void allocate_sequentially(Graph& g) {
  Sizes s = sized(g);
  Sizes t = sized(g);
  for (Node* f : g.table) {
    if ((f->flags & kDefined) == 0) continue;
    f->flags |= kVisited | kHasValues;
    Node* target = f;
    if (f->system != nullptr) {
      // A system is placed once, when its first member comes up; the later members find its values
      // set.
      if ((f->system->flags & kHasValues) != 0) continue;
      target = f->system;
      target->flags |= kVisited | kHasValues;
    }
    target->overlay_base = s;
    target->stack_before = t;
    add_into(target->stack_before, target->stack);
    add_into(s, target->static_parameters);
    if (target != f) add_into(s, target->static_parameters);
    add_into(s, target->static_locals);
    add_into(t, target->stack);
    add_into(t, target->parameter_block);
  }
  g.overlay_baseline = s;
  g.stack_baseline = t;
}

// The steps depend on their order: roots, checks and the spreading of indirect calls read callers,
// the tree walks read callees, and reverse_call_lists is the turning point between them.
void compute_trees(Graph& g, bool listing) {
  mark_roots(g);
  if (processor_in_groups()) check_overlay_and_roots(g);
  propagate_indirect_calls(g);
  reverse_call_lists(g);
  std::size_t count[8] = {};
  for (std::size_t i = 0; i < std::size(kCategories); ++i) {
    // Only the third category, indirectly called trees without indirect calls of their own, is
    // overlaid, and only while kOverlayI is not set.
    const bool overlaid = i == 2 && !overlay_flag(kOverlayI);
    count[i] = process_tree_category(g, kCategories[i].category, overlaid, kCategories[i].title,
                                     listing);
  }
  if (processor_in_groups()) report_unreliable_overlay(g, count);
}

}  // namespace linker::call_graph
