// The number reader the address expressions use, in the pointer form the
// kernel's callers share. It lives beside its user so that linking the
// address expressions never depends on which kernel objects were pulled in.
#include <cstdint>

#include "simulator/debugger/parse_number.h"
#include "simulator/engine/kernel/debugger_services.h"

namespace rimz80 {

int parse_number(const char* text, uint32_t* value, int base) {
  uint32_t v = 0;
  const int used = debugger::parse_number(text, v, base);
  if (value) *value = v;
  return used;
}

}  // namespace rimz80
