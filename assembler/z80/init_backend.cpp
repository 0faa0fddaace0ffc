// The back end's start-up: the whole vocabulary goes into the identifier
// tree, in a fixed order, once per run (from the image of an earlier run
// with the same settings when there is one).
#include <cstdint>
#include <iterator>

#include "assembler/back_end.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/option_state.h"
#include "assembler/registration.h"
#include "assembler/vocabulary_image.h"
#include "assembler/z80/directives.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/processor_options.h"
#include "assembler/z80/structured.h"
#include "assembler/z80/vocabulary.h"

namespace assembler::z80 {
namespace {

int count_form_operands(const void* first) {
  int count = 0;
  for (const auto* f = static_cast<const InstructionForm*>(first);; ++f) {
    if (f->operand_count > count) count = f->operand_count;
    if (f->flags & kLastForm) return count;
  }
}

// Cleared before registration: nothing of a previous run is left.
void clear_mnemonic_table_B00() { set_form_operand_counter(count_form_operands); }

void init_operators_B00() {
  for (const OperatorWord& w : kOperatorWords) init_operator_A07(w.name, w.operator_class, w.code, w.flag);
}

void init_delimiters_B00() {
  for (const CodedWord& w : kDelimiters) init_delimiter_A07(w.name, w.code);
}

void init_mnemonics_B00() {
  const int count = processor_flag() == 1 ? kMnemonicCount : kZ80MnemonicCount;
  for (const MnemonicWord& w : kMnemonicWords) {
    if (w.number >= count) continue;
    init_mnemonic_A07(w.name, first_form(w.number), w.number, 0);
  }
}

// This target registers no prefixes.
void init_prefixes_B00() {}

void init_registers_B00() {
  for (const CodedWord& w : kRegisters) init_register_A07(w.name, w.code);
  if (undocumented_count() == 0) return;
  for (const CodedWord& w : kIndexHalves) init_register_A07(w.name, w.code);
}

void init_sfr_types_B00() {
  for (const CodedWord& w : kSfrTypes) init_sfr_type_A07(w.name, static_cast<std::uint32_t>(w.code));
}

void init_directives_B00() {
  for (int i = 0; i < static_cast<int>(std::size(kDirectiveWords)); ++i)
    init_directive_A07(kDirectiveWords[i].name, directive_handler(i), kDirectiveWords[i].kind, true);
}

void init_conditional_directives_B00() {
  for (const DirectiveWord& w : kConditionalWords)
    init_directive_A07(w.name, conditional_directive_B00, w.kind, true);
}

void init_structured_keywords_B00() {
  for (const DirectiveWord& w : kStructuredWords)
    init_directive_A07(w.name, structured_keyword_B00, w.kind, true);
}

void register_vocabulary_B00() {
  init_operators_B00();
  init_delimiters_B00();
  init_mnemonics_B00();
  init_prefixes_B00();
  init_registers_B00();
  init_sfr_types_B00();
  init_directives_B00();
  init_conditional_directives_B00();
  init_structured_keywords_B00();
  init_part_of_identifier_A07(".", 24);
  for (const CodedWord& w : kConditions) init_target_symbol_A07(w.name, w.code, kConditionKind);
  for (const CodedWord& w : kOptionKeywords) init_target_symbol_A07(w.name, w.code, kOptionKeywordKind);
  init_comment_char_A07(";", 23);
}

// What decides the words registered: the processor and the undocumented
// instructions.
std::uint32_t vocabulary_key() {
  return static_cast<std::uint32_t>(processor_flag()) << 1 | (undocumented_count() != 0 ? 1u : 0u);
}

}  // namespace
}  // namespace assembler::z80

namespace assembler {

void init_backend_B00() {
  using namespace z80;
  if (!options().case_given) set_default_case_sensitivity_A40(1);
  allow_directive_at_line_start_A40(1);
  allow_mnemonic_at_line_start_A40(1);
  set_jump_optimisation(false);
  init_processor_options_B00();
  reset_structured_B06();
  clear_mnemonic_table_B00();
  const std::uint32_t key = vocabulary_key();
  if (enter_vocabulary_image_A07(key)) return;
  begin_vocabulary_capture_A07();
  register_vocabulary_B00();
  end_vocabulary_capture_A07(key);
}

}  // namespace assembler
