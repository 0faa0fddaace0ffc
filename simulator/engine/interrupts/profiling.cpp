// Function profiling: call counts and the cycles spent in each function
// alone (flat) and with its callees (total), kept in each function's
// profiling area and driven by the call-stack tracking.
#include <cstdio>
#include <cstring>

#include "simulator/debugger/program_db/program_db.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

// A sum that reaches this value stays there and no longer counts as exact; its share is reported
// as 0.
constexpr uint32_t kSaturated = 0xFFFFFFFF;

// The layout of a function's 20-byte profiling area.
struct ProfileRecord {
  uint32_t calls;
  uint32_t total_start;  // 0: no activation
  uint32_t total_cycles;
  uint32_t flat_start;   // 0: not the innermost
  uint32_t flat_cycles;
};
// The record is copied to and from the raw area with memcpy, so the sizes must agree.
static_assert(sizeof(ProfileRecord) == sizeof(function_body_M01::profiling));

// start_stamp opens the current active period; last_stamp is the latest call or return and serves
// to notice a counter that has gone backwards.
struct ProfilingState {
  uint32_t start_stamp = 0;
  uint32_t last_stamp = 0;
  // Cycles of earlier active periods; a double, since single precision
  // loses cycles beyond 2^24.
  double accumulated = 0;
};

ProfilingState g;

// Null for a null symbol or one whose type is no function body; such frames are skipped by the
// profiling.
function_body_M01* body_of(const void* function) {
  const auto* s = static_cast<const symbol_rec_M01*>(function);
  if (!s || !s->type || s->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<function_body_M01*>(s->type);
}

// Reads and writes back one function's record.
class Profile {
 public:
  // Works on a copy that the destructor writes back. Two live objects for one function would
  // overwrite each other's changes, so each must end before the next is made.
  explicit Profile(const void* function) : body_(body_of(function)) {
    if (body_) std::memcpy(&r, body_->profiling, sizeof r);
  }
  ~Profile() {
    if (body_) std::memcpy(body_->profiling, &r, sizeof r);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
  explicit operator bool() const { return body_ != nullptr; }
  ProfileRecord r{};

 private:
  function_body_M01* body_;
};

uint32_t cycles_now() {
  const CycleCounter counter = engine_record().cycle_counter;
  return counter ? counter() : 0;
}

// The sum is formed in 64 bits, so 0xFFFFFFF0 + 0x20 is seen to pass the limit and gives
// 0xFFFFFFFF instead of wrapping to 0x10.
void add_saturating(uint32_t& sum, uint32_t delta) {
  if (sum == kSaturated) return;
  const uint64_t s = static_cast<uint64_t>(sum) + delta;
  sum = s > kSaturated ? kSaturated : static_cast<uint32_t>(s);
}

// A start of 0 means no stamp was taken, and the time then counts from the start of the period:
// with start_stamp 1000 and now 1500 the result is 500.
uint32_t since(uint32_t start, uint32_t now) { return now - (start ? start : g.start_stamp); }

void close_flat(const void* function, uint32_t now) {
  Profile p(function);
  if (!p) return;
  add_saturating(p.r.flat_cycles, since(p.r.flat_start, now));
  p.r.flat_start = 0;
}

void close_total(const void* function, uint32_t now) {
  Profile p(function);
  if (!p) return;
  add_saturating(p.r.total_cycles, since(p.r.total_start, now));
  p.r.total_start = 0;
}

// True when the function is also active in an entry below `index`.
bool active_below(std::size_t index) {
  const std::vector<CallFrame>& stack = run_control().stack;
  for (std::size_t i = 0; i < index; ++i)
    if (stack[i].function == stack[index].function) return true;
  return false;
}

void stamp_call_stack(uint32_t now) {
  const std::vector<CallFrame>& stack = run_control().stack;
  if (stack.empty()) return;
  {
    // The block writes the innermost record back before the loop loads the same function again;
    // otherwise its late write would wipe out total_start.
    Profile inner(stack.back().function);
    if (inner) inner.r.flat_start = now;
  }
  for (const CallFrame& f : stack) {
    Profile p(f.function);
    if (p) p.r.total_start = now;
  }
}

void start(uint32_t now) {
  RunControlState& r = run_control();
  // A second start is ignored, as new stamps would lose the cycles of the open period. Sums from
  // earlier periods are kept.
  if (r.profiling) return;
  g.start_stamp = g.last_stamp = now;
  stamp_call_stack(now);
  r.profiling = true;
}

void stop(uint32_t now) {
  RunControlState& r = run_control();
  if (!r.profiling) return;
  if (!r.stack.empty()) close_flat(r.stack.back().function, now);
  // Closes a recursive function once, at its lowest frame. For the stack A, B, A the last A is
  // skipped: its total_start would already be 0, and since() would add the whole period again.
  for (std::size_t i = 0; i < r.stack.size(); ++i)
    if (!active_below(i)) close_total(r.stack[i].function, now);
  r.profiling = false;
  g.accumulated += now - g.start_stamp;
}

void clear_records() {
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next)
    for (const function_entry_M01* f = m->functions; f; f = f->next)
      if (function_body_M01* body = body_of(f->symbol))
        std::memset(body->profiling, 0, sizeof body->profiling);
}

void reset(uint32_t now) {
  g.start_stamp = g.last_stamp = now;
  g.accumulated = 0;
  // Clearing also wipes the start stamps, so the functions still on the stack must be stamped
  // afterwards. Their call counts stay 0 until they are called again.
  clear_records();
  if (run_control().profiling) stamp_call_stack(now);
}

const char* symbol_text(const symbol_rec_M01* s) {
  if (s->name_node && s->name_node->text) return s->name_node->text;
  return name_by_index_M01(s->name_index);
}

// A value with the open part of its activation, saturating.
uint32_t with_open_part(uint32_t sum, uint32_t start, uint32_t now) {
  // Works on a copy of the sum: 300 cycles with a start at 1000 and now 1200 are reported as 500,
  // while the record keeps 300.
  if (start) add_saturating(sum, now - start);
  return sum;
}

double share(uint32_t value, double profiled) {
  // Guards the division when nothing has been profiled yet.
  if (profiled == 0 || value == kSaturated) return 0;
  return static_cast<float>(value / profiled * 100.0);
}

}  // namespace

void profiling_control_M40(rimz80_command* record) {
  if (!record || !engine_record().cycle_counter) return;
  const uint32_t now = cycles_now();
  switch (record->action) {
    case 1: start(now); return;
    case 2: stop(now); return;
    case 5: reset(now); return;
    case 20:
      reset(now);
      print_to_host("*** Profiling reset ***\n");
      return;
    default: return;
  }
}

bool profiling_on_M40() { return run_control().profiling; }

void profile_call_M40(bool entering) {
  const std::vector<CallFrame>& stack = run_control().stack;
  if (stack.empty()) return;
  uint32_t now = cycles_now();
  // The counter wrapped or was set back, so differences to older stamps would be meaningless and
  // everything starts afresh.
  if (g.last_stamp > now) {
    reset(now);
    now = cycles_now();
    print_to_host("Resetting profiling because of cycle counter overflow\n");
  }
  const CallFrame& self = stack.back();
  const CallFrame* caller = stack.size() > 1 ? &stack[stack.size() - 2] : nullptr;
  if (entering) {
    // The caller's record is written back before the callee's is loaded; in direct recursion both
    // are the same record.
    if (caller) close_flat(caller->function, now);
    Profile p(self.function);
    if (p) {
      p.r.flat_start = now;
      ++p.r.calls;
      // Only the outermost activation sets the stamp. If A starts at 100, calls itself at 150, and
      // the two return at 200 and 300, its total is 200, not 250.
      if (p.r.total_start == 0) p.r.total_start = now;
    }
  } else {
    close_flat(self.function, now);
    if (!active_below(stack.size() - 1)) close_total(self.function, now);
    // The caller runs on as the innermost function. It is second from the top because the
    // returning frame is still on the stack.
    if (caller) {
      Profile p(caller->function);
      if (p) p.r.flat_start = now;
    }
  }
  g.last_stamp = now;
}

// Without a callback only the cycle count is delivered. Open activations are included in the
// figures without being closed, so a report can be made while profiling runs.
int ReportProfiling_M40(void (*callback)(const rimz80_profile_line*), uint32_t* now_out) {
  const uint32_t now = cycles_now();
  if (now_out) *now_out = now;
  if (!callback) return 0;
  double profiled = g.accumulated;
  if (run_control().profiling) profiled += now - g.start_stamp;
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next) {
    if (!module_has_source_info_M01(m)) continue;
    for (const function_entry_M01* f = m->functions; f; f = f->next) {
      Profile p(f->symbol);
      if (!p) continue;
      char name[1024];
      std::snprintf(name, sizeof name, "%s\\%s", name_by_index_M01(m->name_index),
                    symbol_text(f->symbol));
      rimz80_profile_line line{};
      // The name lies in a local buffer and is valid only during the callback.
      line.name = name;
      line.calls = p.r.calls;
      line.flat_cycles = with_open_part(p.r.flat_cycles, p.r.flat_start, now);
      line.total_cycles = with_open_part(p.r.total_cycles, p.r.total_start, now);
      line.flat_share = share(line.flat_cycles, profiled);
      line.total_share = share(line.total_cycles, profiled);
      callback(&line);
    }
  }
  return 0;
}

void reset_profiling_after_cpu_reset_M40() {
  if (engine_record().cycle_counter) reset(cycles_now());
}

// Clears the stamps, not the functions' own records, which reset() clears.
void reset_profiling_M40() { g = ProfilingState{}; }

}  // namespace rimz80
