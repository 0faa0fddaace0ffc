// The failure reports of the wide integer. The texts are part of the
// linker's messages and stay byte for byte as they are, with their odd
// spellings (with and without "!", with and without a trailing newline).
#include "linker/placement/checked_int64.h"

#include "linker/driver/internal_error.h"

namespace linker::checked_int64_detail {

void fail_add_overflow() { internal_error_diag("Overflow!\n"); }
void fail_mul_overflow() { internal_error_diag("Overflow\n"); }
void fail_division_by_zero() { internal_error_diag("Division by zero.\n"); }
void fail_and_overflow() { internal_error_f("BinaryAnd - Overflow!"); }
void fail_or_overflow() { internal_error_f("BinaryOr - Overflow!"); }
void fail_shift_overflow() { internal_error_diag("ShiftLeft - Overflow!\n"); }
void fail_unsigned8() {
  internal_error_diag("Value is too large to be represented as a unsigned 8-bit quantity.");
}
void fail_unsigned32() {
  internal_error_diag("Value is too large to be represented as a unsigned 32-bit quantity.");
}
void fail_signed32() {
  internal_error_diag("Value too large to be represented as a signed 32-bit quantity.");
}

}  // namespace linker::checked_int64_detail
