#include "simulator/debugger/power_table.h"

#include "simulator/debugger/power_table_data.h"

namespace debugger {

fp::Image power_of_ten(int k) {
  const PowerOfTen& entry = power_of_ten_table[k];
  fp::Image x;
  for (int i = 0; i < 5; ++i) x.m[i] = entry.mantissa[i];
  x.e = entry.exponent;
  x.sign = 0;
  return x;
}

}  // namespace debugger
