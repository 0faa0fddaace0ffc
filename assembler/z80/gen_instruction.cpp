// Pass 2 of one instruction statement: the form's encoder writes the code,
// and the bytes written must be the size the offset passes counted.
#include "assembler/back_end.h"
#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/statement_record.h"
#include "assembler/z80/forms.h"

namespace assembler {

int gen_instruction_B00() {
  StatementRecord* s = get_backend_ptr_AI00();
  if (s == nullptr) return 1;
  const std::int32_t before = code_byte_count_A23();
  if (s->form != nullptr) {
    s->min_cycles = static_cast<std::uint16_t>(s->form->min_cycles);
    s->max_cycles = static_cast<std::uint16_t>(s->form->max_cycles);
    continue_machine_rec_A23();
    s->form->encoder(s);
    end_machine_rec_A23();
  }
  const bool erroneous = s->severity >= kErrorSeverity;
  const std::int32_t written = erroneous ? s->size : code_byte_count_A23() - before;
  if (written != s->size) internal_error_AI00("gen_instruction_B00", "Wrong bytecount", written, s->size);
  return 1;
}

bool has_size_hook_B00(const StatementRecord* s) { return s->form != nullptr && s->form->hook != nullptr; }

void settle_size_B00(StatementRecord* s) {
  if (has_size_hook_B00(s)) s->form->hook(s);
}

}  // namespace assembler
