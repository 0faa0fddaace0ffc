// Registration of the back end's and the core's vocabulary in the
// identifier tree, and the side tables it fills.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assembler {

struct IdentNode;

// The value of an operator definition.
struct OperatorRecord {
  std::int32_t code;
  std::int32_t operator_class;
  std::int32_t unary;
  std::int32_t spare;  // -1
};

using DirectiveHandler = void (*)(IdentNode* label);

// Directive kinds with a name table of their own.
enum BlockDirectiveKind : int {
  kMacroDirective = 5,
  kEndmDirective = 6,
  kReptDirective = 7,
  kReptiDirective = 8,
  kReptcDirective = 9,
  kEndrDirective = 10,
  kEndDirective = 11,
  kEndmodDirective = 12,
};

inline constexpr std::size_t kMaxRegisteredName = 255;
inline constexpr int kBlockNameSlots = 8;
inline constexpr int kConditionalSlots = 19;
inline constexpr int kOperatorCodes = 153;
inline constexpr int kMnemonicNumbers = 77;

struct MnemonicEntry {
  IdentNode* node;
  const void* first_form;
  int max_operands;
  int extra;
};

IdentNode* init_directive_A07(const char* name, DirectiveHandler handler, int directive_kind, bool upper_case);
IdentNode* init_mnemonic_A07(const char* name, const void* first_form, int number, int extra);
IdentNode* init_register_A07(const char* name, int code);
IdentNode* init_operator_A07(const char* name, int operator_class, int code, int unary);
IdentNode* init_delimiter_A07(const char* name, int code);
IdentNode* init_part_of_identifier_A07(const char* name, int value);
IdentNode* init_comment_char_A07(const char* name, int value);
IdentNode* init_sfr_type_A07(const char* name, std::uint32_t type_bits);
IdentNode* insert_segment_type_in_tree_A07(const char* name, int value);
IdentNode* init_target_symbol_A07(const char* name, std::int32_t value, int kind);
void id_duplicated_A07(const char* function);

// The names of the directives of a block kind (5..12) in registration
// order; null past the last.
const char* block_directive_name(int directive_kind, int slot);
int conditional_directive_count();
IdentNode* conditional_directive(int index);
const char* operator_name(int code);
const MnemonicEntry& mnemonic_entry(int number);
std::uint32_t sfr_type_mask();

// The largest operand count of a mnemonic's instruction forms; the back
// end installs it with its form table.
void set_form_operand_counter(int (*count)(const void* first_form));

void reset_registration_A07();

}  // namespace assembler
