// The package's callbacks, warning control and constants.
#include <cstring>
#include <stdexcept>

#include "runtime/soft_float.h"
#include "runtime/soft_float_internal.h"
#include "runtime/soft_float_texts.h"

namespace soft_float {
namespace {

struct package_state {
  float_get_memory_fn get_memory = nullptr;
  float_error_fn error = nullptr;
  float_warning_fn warning = nullptr;
  bool warnings_on = true;
  int warnings_left = -1;  // -1 = unlimited
  float_record zero{};
  float_record one{};
  float_record minus_one{};
  float_record overflow{};
};

package_state& state() {
  static package_state the_state;
  return the_state;
}

}  // namespace

void internal_error(const char* function, const char* message, std::int32_t value1,
                    std::int32_t value2) {
  if (state().error) state().error(function, message, value1, value2);
  // The callback must end the run. If it came back, going on would compute
  // with a broken record, so the run ends here instead.
  throw std::logic_error(message);
}

void warn(int code) {
  package_state& s = state();
  if (!s.warnings_on || s.warnings_left == 0) return;
  if (s.warnings_left > 0) --s.warnings_left;
  if (s.warning) s.warning(code);
}

warnings_off::warnings_off() : was_on_(set_float_warning_switch_G03(0)) {}
warnings_off::~warnings_off() { set_float_warning_switch_G03(was_on_); }

}  // namespace soft_float

using namespace soft_float;

void set_float_callbacks_G03(float_get_memory_fn get_memory, float_error_fn error,
                             float_warning_fn warning) {
  state().get_memory = get_memory;
  state().error = error;
  state().warning = warning;
}

int init_floats_G03(float_get_memory_fn get_memory, float_error_fn error,
                    float_warning_fn warning) {
  set_float_callbacks_G03(get_memory, error, warning);
  return init_floats_G03();
}

int init_floats_G03() {
  package_state& s = state();
  s.warnings_on = true;
  s.warnings_left = -1;
  if (!s.error) return 1;
  if (!s.get_memory) internal_error(text::k_init, text::k_no_get_memory);
  if (!s.warning) internal_error(text::k_init, text::k_no_warning);
  pack(zero_value(), &s.zero);
  pack(overflow_value(0), &s.overflow);
  long_to_float_G03(1, &s.one);
  long_to_float_G03(-1, &s.minus_one);
  return 0;
}

int set_float_warning_switch_G03(int on) {
  int was_on = state().warnings_on ? 1 : 0;
  state().warnings_on = on != 0;
  return was_on;
}

void set_float_warning_limit_G03(int remaining) { state().warnings_left = remaining < 0 ? -1 : remaining; }

const float_record* float_zero_G03() { return &state().zero; }
const float_record* float_one_G03() { return &state().one; }
const float_record* float_minus_one_G03() { return &state().minus_one; }
const float_record* float_overflow_G03() { return &state().overflow; }

float_record* new_float_G03() {
  void* memory = state().get_memory ? state().get_memory(sizeof(float_record)) : nullptr;
  if (!memory) internal_error(text::k_new_float, text::k_no_memory);
  auto* record = static_cast<float_record*>(memory);
  std::memset(record, 0, sizeof *record);
  return record;
}
