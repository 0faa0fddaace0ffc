/*
 * Puts the assembler's words into the identifier tree and notes some of them in side tables. The
 * registering functions go through register_name, which gets or creates the node, gives it a
 * definition block of the wanted kind and returns it; the caller then fills in the value and, for
 * some kinds, number and owner. Block and conditional directives, mnemonics, operators and SFR
 * types also leave a mark in the one static table set, which the lookup functions read. The tables
 * keep node and name pointers, not copies of the text.
 */
#include "assembler/registration.h"

#include <cstdio>
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/registration_tables.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

// Indexed by directive kind minus kFirstBlockKind, so the order must follow BlockDirectiveKind;
// kinds 11 and 12 share the END text.
constexpr const char* kCantStore[kBlockKinds] = {"Can't store MACRO", "Can't store ENDM",  "Can't store REPT",
                                                 "Can't store REPTI", "Can't store REPTC", "Can't store ENDR",
                                                 "Can't store END",   "Can't store END"};

RegistrationTables tables;
void (*observer)(IdentNode* node, const char* function) = nullptr;

}  // namespace

// Enters the name (upper-cased when asked) and gives it a new definition of
// the kind; a chain that has one already is reported and keeps that node.
IdentNode* register_name(const char* name, int kind, bool upper_case, const char* function, bool any_is_duplicate) {
  // One byte more than the longest name, for the terminator. Longer names are cut, so two that
  // differ only after 255 characters meet in one node.
  char copy[kMaxRegisteredName + 1];
  std::size_t length = std::strlen(name);
  if (length > kMaxRegisteredName) length = kMaxRegisteredName;
  std::memcpy(copy, name, length);
  copy[length] = '\0';
  if (upper_case) upcase_string_A07(copy);
  // The length passed includes the terminating zero: a three-letter name passes 4.
  int found = enter_ident_A07(copy, static_cast<int>(length) + 1, false, true);
  // A known name is no duplicate by itself, since one word may have definitions of several kinds.
  // It is reported when its chain refuses the kind, or at once when any_is_duplicate is set.
  if (found != kNotFound) {
    if (add_ident_kind_A07(kind) == 0 || any_is_duplicate) id_duplicated_A07(function);
  }
  IdentNode* node = current_ident();
  // A block of the same kind is reused, so a repeated registration overwrites the earlier value.
  if (node->am == nullptr || node->am->kind != kind) node->am = am_memory(1, node);
  AmBlock* am = node->am;
  am->kind = kind;
  am->spare1 = 0;
  am->spare2 = 0;
  // The observer runs before the caller has stored value, number or owner; it can rely only on the
  // name and the kind.
  if (observer != nullptr) observer(node, function);
  return node;
}

RegistrationTables& registration_tables() { return tables; }
void set_registration_observer(void (*watch)(IdentNode* node, const char* function)) { observer = watch; }

namespace {

void store_block_name(IdentNode* node, int directive_kind) {
  int row = directive_kind - kFirstBlockKind;
  // The first empty slot is taken, which keeps the names in registration order without gaps; a
  // ninth name for a kind is reported and not stored.
  for (const char*& slot : tables.block_names[row]) {
    if (slot != nullptr) continue;
    slot = node->name;
    return;
  }
  internal_error_AI00("init_directive_A07", kCantStore[row], kBlockNameSlots, 0);
}

void store_conditional(IdentNode* node) {
  if (tables.conditional_count == kConditionalSlots) {
    internal_error_AI00("init_directive_A07", "Table too small", kConditionalSlots, 0);
    return;
  }
  tables.conditionals[tables.conditional_count++] = node;
}

}  // namespace

IdentNode* init_directive_A07(const char* name, DirectiveHandler handler, int directive_kind, bool upper_case) {
  IdentNode* node = register_name(name, kDirectiveKind, upper_case, "init_directive_A07", false);
  node->am->value = reinterpret_cast<std::intptr_t>(handler);
  node->am->number = directive_kind;
  // Kinds 5 to 12 go to the name tables, 1 to 4 and 40 upwards to the conditional list; the rest,
  // such as 0 or 13, live in the tree alone.
  if (directive_kind >= kFirstBlockKind && directive_kind <= kEndmodDirective)
    store_block_name(node, directive_kind);
  else if ((directive_kind >= 1 && directive_kind <= 4) || directive_kind >= 40)
    store_conditional(node);
  return node;
}

IdentNode* init_mnemonic_A07(const char* name, const void* first_form, int number, int extra) {
  IdentNode* node = register_name(name, kMnemonicKind, true, "init_mnemonic_A07", false);
  node->am->value = reinterpret_cast<std::intptr_t>(first_form);
  node->am->number = number;
  node->am->owner = node;
  // A number outside 0 to 76 leaves the word in the tree but without a table entry.
  if (number < 0 || number >= kMnemonicNumbers) {
    internal_error_AI00("init_mnemonic_A07", "Instr.size too large", number, 0);
    return node;
  }
  MnemonicEntry& entry = tables.mnemonics[number];
  entry.node = node;
  entry.first_form = first_form;
  int operands = tables.count_operands(first_form);
  // Mnemonics may share a number: the operand count keeps the maximum (2, then 1, stays 2), while
  // node, form and extra come from the latest registration.
  if (operands > entry.max_operands) entry.max_operands = operands;
  entry.extra = extra;
  return node;
}

IdentNode* init_register_A07(const char* name, int code) {
  IdentNode* node = register_name(name, kRegisterKind, true, "init_register_A07", false);
  node->am->value = code;
  return node;
}

IdentNode* init_operator_A07(const char* name, int operator_class, int code, int unary) {
  IdentNode* node = register_name(name, kOperatorKind, true, "init_operator_A07", false);
  auto* record = static_cast<OperatorRecord*>(get_memory_AI00(sizeof(OperatorRecord)));
  *record = OperatorRecord{code, operator_class, unary, -1};
  node->am->value = reinterpret_cast<std::intptr_t>(record);
  node->am->number = 0;
  node->am->owner = node;
  // The definition is complete before this check, so a code out of range costs only the entry in
  // the name table.
  if (code < 0 || code >= kOperatorCodes)
    internal_error_AI00("init_operator_A07", "Index too large", code, kOperatorCodes);
  else
    tables.operator_names[code] = node->name;
  return node;
}

IdentNode* init_delimiter_A07(const char* name, int code) {
  IdentNode* node = register_name(name, kDelimiterKind, true, "init_delimiter_A07", false);
  node->am->value = code;
  node->am->number = 0;
  node->am->owner = node;
  return node;
}

IdentNode* init_part_of_identifier_A07(const char* name, int value) {
  IdentNode* node = register_name(name, kPartOfIdentifierKind, true, "init_part_of_identifier_A07", false);
  node->am->value = value;
  return node;
}

IdentNode* init_comment_char_A07(const char* name, int value) {
  IdentNode* node = register_name(name, kCommentCharKind, true, "init_comment_char_A07", false);
  node->am->value = value;
  return node;
}

IdentNode* init_sfr_type_A07(const char* name, std::uint32_t type_bits) {
  IdentNode* node = register_name(name, kSfrTypeKind, true, "init_sfr_type_A07", false);
  node->am->value = static_cast<std::intptr_t>(type_bits);
  // The bits of all types add up: 1 and 4 give a mask of 5.
  tables.sfr_mask |= type_bits;
  return node;
}

IdentNode* insert_segment_type_in_tree_A07(const char* name, int value) {
  // Here the case is kept as given and any earlier use of the name counts as a duplicate.
  IdentNode* node = register_name(name, kSegmentTypeKind, false, "insert_segment_type_in_tree_A07", true);
  node->am->value = value;
  return node;
}

IdentNode* init_target_symbol_A07(const char* name, std::int32_t value, int kind) {
  if (kind <= kFirstTargetSymbolKind - 1 && kind != kLabelKind)
    internal_error_AI00("init_target_symbol_A07", "Illegal value", kind, kFirstTargetSymbolKind - 1);
  IdentNode* node = register_name(name, kind, true, "init_target_symbol_A07", false);
  node->am->value = value;
  return node;
}

// Names the current node, so it must run before another lookup moves that node.
void id_duplicated_A07(const char* function) {
  char text[128];
  IdentNode* node = current_ident();
  // The 80-character limit keeps the whole text at 97 characters or fewer, within the buffer.
  std::snprintf(text, sizeof text, "ID '%.80s' duplicated ", node != nullptr ? node->name : "");
  internal_error_AI00(function, text, 0, 0);
}

int is_reserved_ident_kind_A05(int kind) {
  // Search kind 10 lifts every reservation; search kind 11 lifts it for registers only.
  if (search_kind() == 10) return 0;
  if (kind == kRegisterKind) return search_kind() == 11 ? 0 : 1;
  if (kind == kPrefixKind || kind == kOperatorKind || kind == kDelimiterKind || kind == kSfrTypeKind) return 1;
  if (kind >= kFirstTargetSymbolKind) return 1;
  return kind == name_entry_flags().reserved_kind ? 1 : 0;
}

const char* block_directive_name(int directive_kind, int slot) {
  // Callers can count slots up until null: with all eight in use, slot 8 still gives null here.
  if (directive_kind < kFirstBlockKind || directive_kind > kEndmodDirective) return nullptr;
  if (slot < 0 || slot >= kBlockNameSlots) return nullptr;
  return tables.block_names[directive_kind - kFirstBlockKind][slot];
}

int conditional_directive_count() { return tables.conditional_count; }
IdentNode* conditional_directive(int index) {
  return index >= 0 && index < tables.conditional_count ? tables.conditionals[index] : nullptr;
}
const char* operator_name(int code) { return code >= 0 && code < kOperatorCodes ? tables.operator_names[code] : nullptr; }
const MnemonicEntry& mnemonic_entry(int number) {
  // A shared zeroed entry lets the function return a valid reference for any number.
  static const MnemonicEntry none{};
  return number >= 0 && number < kMnemonicNumbers ? tables.mnemonics[number] : none;
}
std::uint32_t sfr_type_mask() { return tables.sfr_mask; }

void set_form_operand_counter(int (*count)(const void* first_form)) {
  // Null puts the default back, so the pointer can be called without a test. Entries made earlier
  // keep their counts.
  tables.count_operands = count != nullptr ? count : no_operands;
}

void reset_registration_A07() {
  // The operand counter outlives the reset, the observer does not; nodes in the tree are left
  // alone.
  int (*count)(const void*) = tables.count_operands;
  tables = RegistrationTables{};
  tables.count_operands = count;
  observer = nullptr;
}

}  // namespace assembler
