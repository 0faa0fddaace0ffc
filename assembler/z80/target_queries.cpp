// The back end's answers to the core's questions about the target.
#include <cstdio>

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/operand_record.h"
#include "assembler/product.h"
#include "assembler/statement_record.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/message_texts.h"
#include "assembler/z80/processor_options.h"

namespace assembler {
namespace {

constexpr int kNotAccessible = 404;
constexpr int kNoSize = 405;
constexpr int kTwoSizes = 406;

constexpr std::uint32_t kRead = 0x800;
constexpr std::uint32_t kWrite = 0x1000;
constexpr std::uint32_t kByte = 0x2000000;
constexpr std::uint32_t kWord = 0x4000000;

template <std::size_t N>
const char* text_of(const std::array<const char*, N>& table, int number) {
  const int i = number - z80::kFirstMessage;
  if (i < 0 || i >= static_cast<int>(N)) return nullptr;
  return table[static_cast<std::size_t>(i)];
}

}  // namespace

const char* backend_error_text_B00(int number) { return text_of(z80::kErrorTexts, number); }
const char* backend_warning_text_B00(int number) { return text_of(z80::kWarningTexts, number); }

std::uint32_t get_target_limits_B00() {
  set_year_text_A40("2001");
  return 0;
}

const char* default_warning_setting_B00() {
  static char text[32];
  std::snprintf(text, sizeof text, "+,-%d,-%d", 400, 401);
  return text;
}

int size_in_bytes_B00(int size_code) {
  switch (size_code) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 32: return 4;
    case 64: return 8;
    default:
      internal_error_AI00("size_in_bytes_B00", "Illegal size", size_code, 0);
      return 1;
  }
}

std::uint32_t check_sfr_type_B00(std::uint32_t bits) {
  if ((bits & (kRead | kWrite)) == 0) z80::report_warning(kNotAccessible);
  if ((bits & (kByte | kWord)) == 0) {
    z80::report_warning(kNoSize);
    bits |= kByte;
  } else if ((bits & kByte) && (bits & kWord)) {
    z80::report_warning(kTwoSizes);
    bits &= ~kWord;
  }
  return bits;
}

int processor_number_B00() { return 0; }
const char* listing_header_text_B00() { return ""; }

void init_backend_struct_B00(BackEndBlock* block) {
  block->jump_optimisation = z80::jump_optimisation() ? 1 : 0;
}

}  // namespace assembler
