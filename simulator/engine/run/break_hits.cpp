// The decision at every hit: condition, skip count and break macro.
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/run/breakpoints.h"

namespace rimz80 {

namespace {

constexpr uint8_t kNoEvent = 255;
constexpr uint32_t kMapBits = kAttrGuarded | kAttrProtected;
constexpr int kResumeSignal = 146;

bool condition_true(RangeRecord& r) {
  if (!r.condition) return true;
  bool value = false;
  // A condition whose evaluation is broken off counts as false, so the run goes on.
  if (!under_recovery_point([&] { value = eval_condition_M30(r.condition); })) return false;
  return value;
}

// Records can overlap, so one that also has the access type is preferred; the second pass settles
// for any record covering the address.
RangeRecord* find_record(const BreakEvent& event) {
  RangeList& list = (event.type & kMapBits) ? map_list_M40() : breakpoint_list_M40();
  for (const auto& r : list)
    if (r->space == event.memory_kind && event.address >= r->first && event.address <= r->last &&
        (r->access & event.type))
      return r.get();
  for (const auto& r : list)
    if (r->space == event.memory_kind && event.address >= r->first && event.address <= r->last)
      return r.get();
  return nullptr;
}

}  // namespace

const RangeRecord* record_for_event_M40(const BreakEvent& event) { return find_record(event); }

bool evaluate_break_hit_M40(BreakEvent& event) {
  if (event.type & kMapBits) return true;
  RangeRecord* r = find_record(event);
  if (!r || !(r->access & event.type)) return true;
  // Only hits with a true condition count. With remaining at 3, two such hits pass and the third
  // brings it to 0 and stops.
  if (condition_true(*r) && r->remaining > 0) --r->remaining;
  if (r->remaining != 0) {
    event.memory_kind = kNoEvent;
    return false;
  }
  // 1 makes the next true hit stop again. Left at 0, a hit with a false condition would stop too,
  // as the test above looks only at the count.
  r->remaining = 1;
  event.text = nullptr;
  if (!r->has_macro) return true;
  int number = 0;
  // A macro that runs to its end keeps the stop; only one broken off with the resume signal lets
  // the run go on.
  if (under_recovery_point([&] { run_break_expression_M30(r->macro.c_str()); }, &number)) return true;
  if (number != kResumeSignal) return true;
  // Static because the event keeps a pointer to the text after the return.
  static std::string resumed;
  resumed = r->macro;
  event.text = resumed.c_str();
  return false;
}

}  // namespace rimz80
