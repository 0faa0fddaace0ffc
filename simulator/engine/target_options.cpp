// The target's command-line options: processor, MMU, undocumented
// instructions, port mask and the terminal-I/O log.
#include <cstring>

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/number_text.h"

namespace rimz80 {

namespace {

// The two failures are kept apart here, but the option parser accepts nothing except ok.
enum class NumberResult { ok, not_a_number, too_big };

// A whole option word as one number.
NumberResult read_option_number(const char* word, uint32_t& value) {
  int kind = 0, form = 0;
  bool overflow = false;
  const char* end = parse_number_text(word, kind, value, form, &overflow);
  // The whole word must be used up: "12x" is not_a_number, and overflow is only looked at once the
  // text has passed that test.
  if (!end || *end != '\0') return NumberResult::not_a_number;
  return overflow ? NumberResult::too_big : NumberResult::ok;
}

}  // namespace

int Engine::reject_option_E00(const char* option, const char* rest) {
  fatal_error_M00(4);
  return 0;
}

// Returns how many words after the option were taken: 0 for a bare flag, 1 for -L and -umask, 2
// for -setmmu. A rejected or unknown option also returns 0, after its fatal error.
int Engine::parse_target_option_P10(const char* const* words, int count) {
  if (count < 1 || !words[0]) return 0;
  const char* option = words[0];
  const char* next = count > 1 ? words[1] : nullptr;

  if (std::strcmp(option, "-L") == 0) {
    if (!next) {
      set_message_text_M00(MessageTable::fatal,
                           "Please give a terminal I/O log file after -L name");
      fatal_error_M00(10);
      return reject_option_E00(option, nullptr);
    }
    // A nonzero result means the log could not be opened, and the message text is then just the
    // file name.
    if (open_termio_log_M02(next) != 0) {
      set_message_text_M00(MessageTable::fatal, next);
      fatal_error_M00(10);
      return reject_option_E00(option, next);
    }
    print_to_host("Terminal I/O will be logged on:\n");
    print_to_host(next);
    print_to_host("\n");
    return 1;
  }
  if (std::strcmp(option, "-nommu") == 0) {
    settings.mmu = false;
    // Remembered apart from mmu, because check_mmu_symbols_P10 must ignore the CBAR and CBR
    // symbols after this option.
    settings.nommu_given = true;
    return 0;
  }
  if (std::strcmp(option, "-setmmu") == 0) {
    uint32_t cbar = 0, cbr = 0;
    const NumberResult a = count > 1 ? read_option_number(words[1], cbar) : NumberResult::not_a_number;
    const NumberResult b = count > 2 ? read_option_number(words[2], cbr) : NumberResult::not_a_number;
    if (a != NumberResult::ok || b != NumberResult::ok) return reject_option_E00(option, next);
    // The high digit of cbar becomes config_ca1 and the low digit config_ba, each as the top digit
    // of a 16-bit address: 0x84 gives 0x8000 and 0x4000. Higher bits of cbar are dropped without
    // an error.
    settings.config_ca1 = static_cast<uint16_t>((cbar & 0xF0) * 256);
    settings.config_ba = static_cast<uint16_t>((cbar & 0x0F) * 4096);
    settings.config_cbr = static_cast<uint8_t>(cbr & 0xFF);
    settings.setmmu_given = true;
    return 2;
  }
  if (std::strcmp(option, "-uu") == 0) {
    if (settings.uu_given) {
      fatal_error_M00(3);
      return 0;
    }
    settings.uu_given = true;
    settings.undocumented = true;
    return 0;
  }
  if (std::strcmp(option, "-umask") == 0) {
    uint32_t mask = 0;
    const NumberResult r = next ? read_option_number(next, mask) : NumberResult::not_a_number;
    // A mask that does not fit 16 bits is refused, not cut down as the -setmmu values are.
    if (r != NumberResult::ok || mask > 0xFFFF) return reject_option_E00(option, next);
    settings.port_mask = static_cast<uint16_t>(mask);
    return 1;
  }
  if (std::strcmp(option, "-v0") == 0 || std::strcmp(option, "-v1") == 0) {
    // -v0 and -v1 share one flag, so giving both is refused just like giving one twice.
    if (settings.v_given) {
      fatal_error_M00(3);
      return 0;
    }
    settings.v_given = true;
    settings.processor = option[2] == '1' ? 1 : 0;
    // Processor 1 switches the MMU on, while -v0 leaves the setting as it was.
    if (settings.processor == 1) settings.mmu = true;
    return 0;
  }
  return reject_option_E00(option, next);
}

}  // namespace rimz80
