// The switch statement with its case and default labels: the cases are
// kept sorted by value, and after the body the switch becomes a range
// table, a value table or a chain of tests behind the selector.
#include <algorithm>
#include <cstring>
#include <map>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"

namespace compiler {
namespace {

int tok() { return run().scanner.token.code; }
int next() { return scan_M07(); }
CfeData& cfe() { return run().cfe; }

enum Token : int { kColonToken = 43, kOpenParen = 49, kCloseParen = 50, kCaseKw = 76 };

template <typename T>
T* make() {
  auto* p = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(p), 0, sizeof(T));
  return p;
}

// A record inserted behind the given one (which stays where it is).
CvmRecord* insert_after(CvmRecord* at, std::int32_t op) {
  ModuleState& m = run().module;
  CvmRecord* tail = m.list_tail;
  m.list_tail = at;
  CvmRecord* r = new_list_record(op);
  m.list_tail = tail == at ? r : tail;
  return r;
}

void unlink(CvmRecord* r) {
  ModuleState& m = run().module;
  if (r->prev != nullptr) r->prev->next = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  if (m.list_tail == r) m.list_tail = r->prev;
  if (m.current == r) m.current = r->prev;
}

bool only_labels_after(const CvmRecord* r) {
  for (const CvmRecord* p = r->next; p != nullptr; p = p->next)
    if (p->op != -3) return false;
  return true;
}

std::int64_t key_of(std::int32_t value, const SwitchState& sw) {
  return sw.sign_bit != 0 ? static_cast<std::int64_t>(value) : static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
}

std::int32_t masked(std::int32_t value, const SwitchState& sw) {
  std::uint32_t v = static_cast<std::uint32_t>(value) & sw.mask;
  if (sw.sign_bit != 0 && (v & sw.sign_bit) != 0) v |= ~sw.mask;
  return static_cast<std::int32_t>(v);
}

// Enters a case value; the new record joins the list of this label.
CaseRecord* insert_case(std::int32_t value, int fall_in, CvmRecord* label) {
  SwitchState& sw = statements().sw;
  const std::int32_t v = masked(value, sw);
  auto [it, fresh] = sw.sorted->try_emplace(key_of(v, sw), nullptr);
  if (!fresh) {
    cfe().msg_number = v;
    report_error_M00(70);
    return nullptr;
  }
  CaseRecord* r = make<CaseRecord>();
  r->label = label;
  r->value = v;
  r->fall_in = fall_in;
  r->group = sw.groups;
  it->second = r;
  ++sw.case_count;
  return r;
}

}  // namespace

void case_label() {
  StatementState& s = statements();
  SwitchState& sw = s.sw;
  if (sw.nesting == 0) {
    next();
    error_and_skip_M00(68, 0);
    if (tok() == kSemicolon) next();
    return;
  }
  const int fall_in = s.reachable;
  bool emitted = false;
  if (sw.last_case_label == nullptr || !only_labels_after(sw.last_case_label)) {
    emit_label(new_label(0, kCaseLabel));
    sw.last_case_label = list_tail();
    ++sw.groups;
    emitted = true;
  }
  std::vector<CaseRecord*> entered;
  for (;;) {
    next();
    std::int32_t value = 0;
    const int failed = constant_expression(value, 0);
    if (tok() != kColonToken) {
      if (failed == 0) error_and_skip_M00(46, 0);
      break;
    }
    CaseRecord* r = failed == 0 ? insert_case(value, fall_in, sw.last_case_label) : nullptr;
    if (r != nullptr) entered.push_back(r);
    next();
    bool skipped = false;
    while (tok() == kSemicolon) {
      next();
      skipped = true;
    }
    if (tok() != kCaseKw) {
      if (skipped) backup_scan_M07(tok(), kSemicolon);
      break;
    }
  }
  if (emitted) s.reachable = 1;
  std::sort(entered.begin(), entered.end(),
            [&sw](const CaseRecord* a, const CaseRecord* b) { return key_of(a->value, sw) < key_of(b->value, sw); });
  for (CaseRecord* r : entered) {
    if (sw.first_source == nullptr) sw.first_source = r;
    else sw.last_source->next_source = r;
    sw.last_source = r;
  }
  statement();
}

void default_label() {
  StatementState& s = statements();
  SwitchState& sw = s.sw;
  next();
  if (sw.nesting == 0) {
    report_error_M00(71);
    return;
  }
  if (sw.has_default) report_error_M00(72);
  if (tok() != kColonToken) {
    error_and_skip_M00(46, 0);
    if (tok() == kSemicolon) next();
    return;
  }
  next();
  emit_label(new_label(0, kDefaultLabel));
  if (!sw.has_default) {
    sw.default_record->label = list_tail();
    if (sw.case_count == 0) sw.default_record->value = 1;
  }
  sw.has_default = true;
  s.reachable = 1;
  statement();
}

namespace {

// The type's smallest and largest value, as the tests see them.
struct Bounds {
  std::int64_t minimum, maximum;
};

class TestChain {
 public:
  TestChain(SwitchState& sw, int parst, SwitchHeader* header, CvmRecord* start, bool first_mark, bool default_first)
      : sw_(sw), parst_(parst), header_(header), start_(start), first_mark_(first_mark), default_first_(default_first) {
    const bool is_signed = sw.sign_bit != 0;
    const std::int64_t width_mask = parst == kChar || parst == kUChar ? 0xff : parst == kShort || parst == kUShort ? 0xffff : 0xffffffff;
    bounds_ = is_signed ? Bounds{-(width_mask + 1) / 2, width_mask / 2} : Bounds{0, width_mask};
  }

  void build(const std::vector<std::vector<CaseRecord*>>& groups, Am* default_label) {
    // A group without fall-in is entered through its own label, so its
    // tests stand there; the tests of one with fall-in run in front of
    // the tests of the group without fall-in before it.
    std::vector<bool> fall_in(groups.size());
    for (std::size_t g = 1; g < groups.size(); ++g) fall_in[g] = groups[g].front()->fall_in != 0;
    CvmRecord* front = start_;  // where the tests of the latest group without fall-in begin
    for (std::size_t g = 0; g < groups.size(); ++g) {
      Am* own = label_am(groups[g].front()->label);
      Am* miss = default_label;
      for (std::size_t h = g + 1; h < groups.size(); ++h)
        if (!fall_in[h]) {
          miss = label_am(groups[h].front()->label);
          break;
        }
      if (!fall_in[g]) {
        cursor_ = g == 0 ? start_ : groups[g].front()->label;
        front = cursor_;
        pending_ = g == 0 ? own : nullptr;
        group_tests(groups[g], false, own, miss);
        if (g == 0) {
          if (first_mark_ || default_first_) place(-135, 0, own);
        } else {
          close_pending();
        }
      } else {
        cursor_ = front;
        pending_ = nullptr;
        group_tests(groups[g], true, own, nullptr);
        close_pending();
        front = cursor_;
      }
    }
    link_in_code_order();
    header_->tests = tests_;
  }

 private:
  Am* pending() {
    if (pending_ == nullptr) pending_ = new_label(0, kCaseLabel);
    return pending_;
  }

  // With fall-in the group's code is its own label and a miss goes on
  // behind its tests; without, the other way round.
  Am* code(bool with_fall_in, Am* own) { return with_fall_in ? own : pending(); }
  Am* missed(bool with_fall_in, Am* miss) { return with_fall_in ? pending() : miss; }

  void place(std::int32_t op, std::int32_t value, Am* target) {
    CvmRecord* r = insert_after(cursor_, op);
    cursor_ = r;
    if (op == -135) {
      r->value = reinterpret_cast<std::intptr_t>(target);
      return;
    }
    auto* node = make<CaseNode>();
    node->target = target;
    node->header = header_;
    r->parst = parst_;
    r->aux = value;
    r->value = reinterpret_cast<std::intptr_t>(node);
    ++tests_;
  }

  // The tests of a group with fall-in stand in front of tests placed
  // before them, so the chain is linked only once all tests stand: in the
  // order they run, its head (which takes the selector) the first of them.
  // The tests lie between the selector's place and the end of the body;
  // those of nested switches belong to other headers.
  void link_in_code_order() {
    CvmRecord* previous = nullptr;
    for (CvmRecord* r = start_->next; r != nullptr; r = r->next) {
      if (r->op < -143 || r->op > -140) continue;
      auto* node = reinterpret_cast<CaseNode*>(r->value);
      if (node->header != header_) continue;
      node->previous_test = previous;
      if (previous != nullptr) reinterpret_cast<CaseNode*>(previous->value)->next_test = r;
      previous = r;
    }
  }

  void close_pending() {
    if (pending_ == nullptr) return;
    if (pending_->label_cvm != nullptr || pending_->scope_level != -2)
      report_internal_error_M00("switch_statement_M15", "rewrite of Intlab", 0, 0);
    CvmRecord* r = insert_after(cursor_, -3);
    r->left = pending_;
    r->value = reinterpret_cast<std::intptr_t>(pending_);
    pending_->label_cvm = r;
    cursor_ = r;
    pending_ = nullptr;
  }

  std::int64_t key(const CaseRecord* r) const { return key_of(r->value, sw_); }

  void group_tests(const std::vector<CaseRecord*>& cases, bool with_fall_in, Am* own, Am* miss) {
    for (std::size_t i = 0; i < cases.size();) {
      // A run: consecutive values, bridging holes of one value.
      std::size_t j = i;
      while (j + 1 < cases.size() && key(cases[j + 1]) - key(cases[j]) <= 2) ++j;
      const bool last = j + 1 == cases.size();
      if (j == i) {
        if (!last) place(-142, cases[i]->value, code(with_fall_in, own));
        else if (with_fall_in) place(-142, cases[i]->value, own);
        else place(-143, cases[i]->value, miss);
        i = j + 1;
        continue;
      }
      if (key(cases[i]) != bounds_.minimum) place(-141, cases[i]->value, missed(with_fall_in, miss));
      for (std::size_t m = i; m < j; ++m)
        if (key(cases[m + 1]) - key(cases[m]) == 2) place(-142, static_cast<std::int32_t>(cases[m]->value + 1), missed(with_fall_in, miss));
      const std::int64_t high = key(cases[j]);
      const std::int32_t above = static_cast<std::int32_t>(cases[j]->value + 1);
      if (!last) {
        place(-141, above, code(with_fall_in, own));
      } else if (high == bounds_.maximum) {
        if (with_fall_in) place(-135, 0, own);
      } else if (with_fall_in) {
        place(-141, above, own);
      } else {
        place(-140, cases[j]->value, miss);
      }
      i = j + 1;
    }
  }

  SwitchState& sw_;
  int parst_;
  SwitchHeader* header_;
  CvmRecord* start_;
  bool first_mark_, default_first_;
  Bounds bounds_{};
  CvmRecord* cursor_ = nullptr;
  Am* pending_ = nullptr;
  std::int32_t tests_ = 0;
};

int selector_size(int parst) {
  switch (parst) {
    case kChar: case kUChar: return 1;
    case kShort: case kUShort: return 2;
    default: return 4;
  }
}

// Widens a char or short selector that a case value does not fit.
int widened_parst(int parst, const SwitchState& sw) {
  const bool is_char = parst == kChar || parst == kUChar;
  const bool is_short = parst == kShort || parst == kUShort;
  if (!is_char && !is_short) return parst;
  const bool is_unsigned = parst == kUChar || parst == kUShort;
  auto fits = [&](std::int64_t low, std::int64_t high) {
    for (const auto& [key, r] : *sw.sorted)
      if (key < low || key > high) return false;
    return true;
  };
  if (is_char && (is_unsigned ? fits(0, 255) : fits(-128, 127))) return parst;
  if (is_short && (is_unsigned ? fits(0, 65535) : fits(-32768, 32767))) return parst;
  if (is_char && (cfe().int_size == 2 || (is_unsigned ? fits(0, 65535) : fits(-32768, 32767))))
    return is_unsigned ? kUShort : kShort;
  return type_filter_M24(is_unsigned ? kUInt : kInt);
}

void compile_switch(CvmRecord* selector, bool first_mark) {
  SwitchState& sw = statements().sw;
  int parst = selector->parst;
  CvmRecord* start = selector;
  const int target = widened_parst(parst, sw);
  bool widened = false;
  if (target != parst) {
    // The cast takes the selector's place: it widens the value itself,
    // not the discarded statement around it.
    CvmRecord* widen = insert_after(selector, -170);
    widen->parst = parst;
    widen->aux = target;
    unlink(selector);
    parst = target;
    start = widen;
    widened = true;
  }
  std::vector<CaseValue> values;
  values.reserve(sw.sorted->size());
  for (const auto& [key, r] : *sw.sorted) values.push_back(CaseValue{r->value, r->group});
  const CfeData& c = cfe();
  SwitchCosts costs{};
  for (int i = 0; i < 3; ++i) {
    costs.table[i] = c.switch_table_cost[i];
    costs.value[i] = c.switch_value_cost[i];
    costs.test[i] = c.switch_case_cost[i];
  }
  costs.case_label_size = c.case_lab_size;
  costs.only_value_table = c.case_only_vswitch != 0;
  costs.only_range_table = c.case_only_sswitch != 0;
  costs.only_test_chain = c.case_only_case_switch != 0;
  costs.speed = c.opt_speed != 0;
  const SwitchChoice choice = choose_switch_strategy(values, selector_size(parst), sw.sign_bit != 0, costs);
  // The tests and the table consume the selector's value in its place.
  if (!widened) {
    start = selector->prev;
    unlink(selector);
  }
  if (choice.strategy != SwitchStrategy::kTestChain) {
    CvmRecord* table = insert_after(start, choice.strategy == SwitchStrategy::kRangeTable ? -138 : -139);
    table->parst = parst;
    table->aux = 0;
    table->value = reinterpret_cast<std::intptr_t>(sw.cases);
    return;
  }
  std::vector<std::vector<CaseRecord*>> groups;
  for (CaseRecord* r = sw.first_source; r != nullptr && r != sw.default_record; r = r->next_source) {
    if (groups.empty() || groups.back().front()->label != r->label) groups.emplace_back();
    groups.back().push_back(r);
  }
  for (auto& g : groups)
    std::sort(g.begin(), g.end(), [&sw](const CaseRecord* a, const CaseRecord* b) { return key_of(a->value, sw) < key_of(b->value, sw); });
  auto* header = make<SwitchHeader>();
  header->low = values.front().value;
  header->high = values.back().value;
  Am* default_label = label_am(sw.default_record->label);
  header->default_label = default_label;
  TestChain chain(sw, parst, header, start, first_mark, sw.default_record->value == 1);
  chain.build(groups, default_label);
}

}  // namespace

void switch_statement_M15() {
  StatementState& s = statements();
  const SwitchState saved_switch = s.sw;
  Am* const saved_break = s.loop.break_label;
  const bool saved_break_used = s.loop.break_used;
  std::map<std::int64_t, CaseRecord*> sorted;
  SwitchState& sw = s.sw;
  sw = SwitchState{};
  sw.nesting = saved_switch.nesting + 1;
  sw.sorted = &sorted;
  Am* exit = new_label(0, kSwitchExitLabel);
  s.loop.break_label = exit;
  s.loop.break_used = false;
  sw.default_record = make<CaseRecord>();
  sw.cases = sw.default_record;
  const std::int32_t before = run().diagnostics.error_count;
  CvmRecord* selector = nullptr;
  next();
  if (tok() != kOpenParen) {
    error_and_skip_M00(47, 0);
  } else {
    next();
    CvmRecord* tail = list_tail();
    if (full_expression(4) == 0) {
      if (list_tail() != tail && list_tail()->op == -190) selector = list_tail();
      if (tok() != kCloseParen) error_and_skip_M00(48, 0);
      else next_statement_token(10);
    }
  }
  const bool failed = run().diagnostics.error_count != before;
  if (selector != nullptr && !failed) {
    const int parst = selector->parst;
    const int size = parst == kLong || parst == kULong ? cfe().long_size : cfe().int_size;
    const bool is_signed = parst == kChar || parst == kShort || parst == kLong;
    if (size == 2) {
      sw.mask = 0xffff;
      sw.sign_bit = is_signed ? 0x8000 : 0;
    } else if (size == 4) {
      sw.mask = 0xffffffff;
      sw.sign_bit = is_signed ? 0x80000000u : 0;
    } else {
      report_internal_error_M00("switch_statement_M15", "illegal variable size", size, parst);
    }
  }
  s.reachable = 0;
  statement();
  emit_label(exit);
  const int body_end = s.reachable;
  // The list by value ends with the default record, which also ends the
  // source order.
  CaseRecord* previous = nullptr;
  for (auto& [key, r] : sorted) {
    if (previous == nullptr) sw.cases = r;
    else previous->next = r;
    previous = r;
  }
  if (previous != nullptr) previous->next = sw.default_record;
  if (sw.last_source != nullptr) sw.last_source->next_source = sw.default_record;
  if (sw.has_default) {
    s.reachable = s.loop.break_used ? 1 : body_end;
    if (sw.case_count == 0 && selector != nullptr) {
      CvmRecord* jump = insert_after(selector, -135);
      jump->value = reinterpret_cast<std::intptr_t>(label_am(sw.default_record->label));
    }
  } else {
    sw.default_record->label = exit->label_cvm;
    s.reachable = 1;
  }
  if (sw.case_count == 0) {
    // Without a case the switch has no tests and no table: its default
    // and exit labels are plain labels that the selector's jump and the
    // breaks go to, and none of them is taken for the labels of a switch
    // around it.
    exit->type_word = kUserLabel;
    if (sw.has_default) label_am(sw.default_record->label)->type_word = kUserLabel;
  }
  if (sw.case_count > 0 && no_errors() && selector != nullptr) {
    const bool first_mark = sw.first_source != nullptr && sw.first_source->label != selector->next;
    compile_switch(selector, first_mark);
  }
  sw = saved_switch;
  s.loop.break_label = saved_break;
  s.loop.break_used = saved_break_used;
}

}  // namespace compiler
