// Command 9 (order, cancel, modify, enable, disable, query), the order
// descriptions the host keeps, list ident 6 and the source names.
#include <cstdio>
#include <iterator>

#include "simulator/engine/interrupts/interrupt_list.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

constexpr char kFunction[] = "HandleInterrupt_M70";
constexpr uint8_t kCommandInterrupt = 9;

// Enable and disable serve both ways: a query is answered by writing one of these two codes back
// into the record's action.
enum : uint32_t {
  kActionOrder = 4,
  kActionCancel = 5,
  kActionCancelAll = 6,
  kActionModify = 7,
  kActionEnable = 8,
  kActionDisable = 9,
  kActionQuery = 16,
};

enum : uint32_t { kKindDefinition = 17, kKindById = 18, kKindByIndex = 19 };

// Does not return. Callers rely on this and dereference an iterator right after the check that
// found it at the end of the list.
[[noreturn]] void fail(int number, const char* text = nullptr) {
  MessageModeScope mode(kModeProminent);
  if (text) set_message_text_M00(MessageTable::error, text);
  error_M00(number);
}

// Leaves the vector as it was when the name is unknown, so a caller must test the result before
// using it.
bool parse_vector(const char* name, InterruptRequest& vector) {
  uint32_t source = 0, argument = 0;
  if (!kernel_engine().parse_interrupt_id_P10(name, source, argument)) return false;
  vector.source = static_cast<uint8_t>(source);
  vector.data = argument;
  return true;
}

// Counts from the front of the list, which is sorted by activation, so an index may name another
// record after an insertion or a re-sort; the id stays. An index past the end gives end().
InterruptIt at_index(uint32_t index) {
  InterruptState& g = interrupt_state();
  InterruptIt it = g.list.begin();
  for (uint32_t i = 0; i < index && it != g.list.end(); ++i) ++it;
  return it;
}

void order(rimz80_command* c) {
  if (c->number != kKindDefinition) {
    internal_error_M00(kFunction, "illegal description", c->number, 0);
    return;
  }
  // skip_count carries the probability in percent. It is refused here outside 1 to 100, since
  // make_interrupt_record would quietly cap a larger one.
  if (c->skip_count == 0 || c->skip_count > 100) {
    char value[16];
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(c->skip_count));
    fail(174, value);
  }
  InterruptRequest vector{};
  if (!parse_vector(c->text, vector)) fail(171, c->text ? c->text : "");
  const InterruptIt it = insert_interrupt(make_interrupt_record(
      c->text, vector, c->space, c->length, c->access & 0xFFFF, c->skip_count, c->condition_kind));
  // The new id goes back in the field from which cancel and modify read it.
  c->address = it->id;
}

void cancel(rimz80_command* c) {
  InterruptState& g = interrupt_state();
  InterruptIt it;
  if (c->number == kKindById) {
    it = find_interrupt(c->address);
    if (it == g.list.end()) fail(170);
  } else if (c->number == kKindByIndex) {
    it = at_index(c->address);
    // A missing index is passed over in silence, while a missing id above is an error.
    if (it == g.list.end()) return;
  } else {
    internal_error_M00(kFunction, "illegal description", c->number, 0);
    return;
  }
  // A pending record is already with the engine, whose interrupt_done_M70 looks it up by id and
  // raises error 170 if it is gone.
  if (it->pending) fail(173);
  remove_interrupt(it);
}

void cancel_all() {
  InterruptState& g = interrupt_state();
  for (InterruptIt it = g.list.begin(); it != g.list.end();) {
    // The iterator moves on before the removal, because erasing a list node invalidates iterators
    // to that node. Pending records stay in the list.
    const InterruptIt r = it++;
    if (!r->pending) remove_interrupt(r);
  }
}

// All checks come before the first assignment, so a refused change leaves the record untouched. An
// unknown vector is an error when the record is chosen by id, but is ignored when chosen by index.
void modify(rimz80_command* c) {
  InterruptState& g = interrupt_state();
  InterruptRequest vector{};
  const bool known = parse_vector(c->text, vector);
  InterruptIt it;
  if (c->number == kKindById) {
    if (!known) fail(171, c->text ? c->text : "");
    it = find_interrupt(c->address);
  } else if (c->number == kKindByIndex) {
    if (!known) return;
    it = at_index(c->address);
  } else {
    internal_error_M00(kFunction, "illegal description", c->number, 0);
    return;
  }
  if (it == g.list.end()) fail(170);
  if (it->pending) fail(173);
  it->name = c->text;
  it->vector = vector;
  it->first_activation = c->space;
  it->interval = c->length;
  it->host_word = c->condition_kind;
  it->probability = static_cast<uint16_t>(c->skip_count);
  it->variance = static_cast<uint16_t>(c->access);
  // first_activation keeps the requested cycle for re-arming, while the list place uses one that
  // is not yet past: with current cycle 230, start 100 and interval 50 give 250. This must come
  // last, since re-sorting replaces the node and leaves the iterator dead.
  resort_interrupt(it, advance_past_current(c->space, c->length));
}

// One buffer for all descriptions: each call overwrites the previous answer.
rimz80_command g_description;

}  // namespace

void HandleInterrupt_M70(rimz80_command* c) {
  InterruptState& g = interrupt_state();
  switch (c->action) {
    case kActionOrder: order(c); return;
    case kActionCancel: cancel(c); return;
    case kActionCancelAll: cancel_all(); return;
    case kActionModify: modify(c); return;
    case kActionEnable:
    case kActionDisable:
      g.enabled = c->action == kActionEnable;
      // The run loop looks at the engine's own flag, so a change of g.enabled has no effect there
      // until it is passed on.
      sync_engine_interrupt_flag();
      return;
    case kActionQuery: c->action = g.enabled ? kActionEnable : kActionDisable; return;
    default: internal_error_M00(kFunction, "illegal action", c->action, 0); return;
  }
}

// Index -1 describes the enabled state, others an order by list position. An order fills the
// fields that order() reads, but space holds the next activation instead of the first.
rimz80_command* returnInterruptDescription_M70(int index) {
  InterruptState& g = interrupt_state();
  g_description = rimz80_command{};
  g_description.code = kCommandInterrupt;
  if (index == -1) {
    g_description.location_kind = 1;
    g_description.action = g.enabled ? kActionEnable : kActionDisable;
    return &g_description;
  }
  if (index < 0) return nullptr;
  const InterruptIt it = at_index(static_cast<uint32_t>(index));
  if (it == g.list.end()) return nullptr;
  g_description.location_kind = 8;
  g_description.action = kActionOrder;
  g_description.number = kKindDefinition;
  g_description.space = it->activation;
  g_description.length = it->interval;
  g_description.access = it->variance;
  g_description.condition_kind = it->host_word;
  g_description.skip_count = it->probability;
  g_description.description_word = 1;
  // Points into the list record, so the text is good only until that record is changed or removed.
  g_description.text = it->name.c_str();
  return &g_description;
}

rimz80_command* interrupt_order_description_M70(int index) {
  // Keeps -1 from being answered with the enabled state.
  return index < 0 ? nullptr : returnInterruptDescription_M70(index);
}

const char* interrupt_list_line_M70(int index) {
  static char line[1100];
  if (index < 0) return nullptr;
  InterruptState& g = interrupt_state();
  const InterruptIt it = at_index(static_cast<uint32_t>(index));
  if (it == g.list.end()) return nullptr;
  // Pending is tested first: the copy fired for a repeating order has interval 0 and would
  // otherwise show as S.
  const char kind = it->pending ? 'P' : it->interval == 0 ? 'S' : 'R';
  std::snprintf(line, sizeof line, "[%c] %s", kind, it->name.c_str());
  return line;
}

const char* GetInterruptName_M70(int source) {
  const InterruptName name = target_record().interrupt_name;
  // The range check comes before the narrowing, which would turn 256 into source 0.
  if (!name || source < 0 || source > 255) return nullptr;
  return name(static_cast<uint8_t>(source));
}

}  // namespace rimz80
