// The side tables that the registration of the vocabulary fills, and the
// registration of one word, for the vocabulary image.
#pragma once

#include <cstdint>

#include "assembler/registration.h"

namespace assembler {

inline constexpr int kFirstBlockKind = kMacroDirective;
inline constexpr int kBlockKinds = kEndmodDirective - kFirstBlockKind + 1;

inline int no_operands(const void*) { return 0; }

struct RegistrationTables {
  const char* block_names[kBlockKinds][kBlockNameSlots] = {};
  IdentNode* conditionals[kConditionalSlots] = {};
  int conditional_count = 0;
  const char* operator_names[kOperatorCodes] = {};
  MnemonicEntry mnemonics[kMnemonicNumbers] = {};
  std::uint32_t sfr_mask = 0;
  int (*count_operands)(const void*) = no_operands;
};

RegistrationTables& registration_tables();

// Enters the name (upper-cased when asked) and gives it a new definition of
// the kind; a chain that has one already is reported and keeps that node.
IdentNode* register_name(const char* name, int kind, bool upper_case, const char* function, bool any_is_duplicate);

// Told of every word registered while set (reset with the tables).
void set_registration_observer(void (*observer)(IdentNode* node, const char* function));

}  // namespace assembler
