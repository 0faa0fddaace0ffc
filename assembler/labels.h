// Labels: identifiers whose definition carries a label record (segment,
// attribute flags, value expression); the scanner's decision what a name
// it meets becomes; the "-r" label list; internal labels "__lab<n>".
#pragma once

#include <cstdint>

#include "assembler/ident_tree.h"

namespace assembler {

struct ExpressionNode;   // the value of a label (expressions)
struct StatementRecord;  // the statement records of pass 1

enum LabelFlag : std::uint32_t {
  kLabelMade = 0x1,
  kLabelRedefinable = 0x2,
  kLabelOnStatement = 0x4,
  kLabelOnStatement2 = 0x8,
  kLabelPublic = 0x10,
  kLabelExtern = 0x20,
  kLabelLocal = 0x40,
  kLabelEquate = 0x80,
  kLabelNotYetDefined = 0x100,
  kLabelSfr = 0x200,
  kLabelBitVariable = 0x400,
  kLabelSfrReadable = 0x800,
  kLabelSfrWritable = 0x1000,
  kLabelInternal = 0x2000,
  kLabelDebugDeclared = 0x4000,
  kLabelReportedUndefined = 0x8000,
  kLabelConstantLike = 0x10000,
  kLabelNoFoldValue = 0x20000,
  kLabelOnlyInFalseIf = 0x400000,
  kLabelSfrByte = 0x2000000,
  kLabelSfrWord = 0x4000000,
};

struct LabelUser {
  ExpressionNode* expression;
  LabelUser* next;
};

struct LabelRecord {
  std::int16_t segment_kind;  // 0 ASEG, 1 RSEG, 2 STACK, 3 COMMON
  // Error 64 was given for its PUBLIC value: the object writer does not
  // repeat it.
  bool public_value_refused = false;
  std::int32_t segment;
  std::uint32_t flags;
  std::int32_t word0 = 0;
  std::int32_t word1 = 0xFFFF;
  ExpressionNode* expression;
  AmBlock* owner;
  StatementRecord* creation_record;
  StatementRecord* definition_record;
  LabelUser* users;
  LabelUser* users_tail = nullptr;  // the last cell of users: the list keeps the order of entry
  std::int32_t block = -1;
  std::int32_t references = 0;
};
// One record per label: words nothing reads are not kept.
static_assert(sizeof(LabelRecord) <= 80);

inline LabelRecord* label_of(const IdentNode* node) {
  if (node == nullptr || node->am == nullptr || node->am->kind != 75) return nullptr;
  return am_pointer<LabelRecord>(node->am);
}

// Where a name stands and what is being read, as the statement driver,
// preprocessor, macro and symbol directives tell it.
struct NameEntryFlags {
  bool macro_body_scan = false;   // a macro body is scanned (only look names up)
  bool defined_test = false;      // the "defined" test reads its name
  bool define_line = false;       // a #define line is read
  bool macro_header = false;      // a macro definition header is read
  bool false_if_skip = false;     // source skipped by a false #if
  bool if_expression = false;     // a #if expression is evaluated
  bool name_list = false;         // a PUBLIC, EXTERN or LOCAL name list is read
  bool directive_in_label_field = false;  // back-end switches
  bool mnemonic_in_label_field = false;
  int reserved_kind = -1;         // a further kind user labels may not shadow
};
NameEntryFlags& name_entry_flags();

void allow_directive_at_line_start_A40(int on);
void allow_mnemonic_at_line_start_A40(int on);

// What labels need of segments, statement records and expressions. The
// defaults: segment ASEG (kind 0, number 1), no statement records, no
// expression nodes.
struct LabelHooks {
  std::int16_t (*current_segment_kind)();
  std::int32_t (*current_segment)();
  void (*set_current_segment)(std::int32_t number);
  StatementRecord* (*current_statement)();
  ExpressionNode* (*new_value_expression)(LabelRecord* label);
  // Gives an open expression the segment of a label defined after its use.
  void (*update_user)(ExpressionNode* expression, LabelRecord* label);
  // Makes the label statement record of an internal label.
  void (*internal_label_statement)(IdentNode* node, std::int32_t label_flag_value);
};
const LabelHooks& label_hooks();
void set_label_hooks(const LabelHooks& hooks);
LabelHooks default_label_hooks();

void init_label_rec(IdentNode* node);
LabelRecord* new_label_rec(AmBlock* am);
void create_label_definition_A05(IdentNode* node, bool queue);
// The scanner's entry of a name; 1 when an undefined name was met in a #if
// expression (it counts as the number 0).
int enter_token_identifier_A05(const char* text, int size);
// Modes: 1 append, 2 clear, 3 rewind and read, 4 read next, 5 remove.
IdentNode* label_list_A05(IdentNode* node, int mode);
void update_label_users_A05(LabelRecord* label);
IdentNode* new_internal_label_A08(bool in_current_segment, std::int32_t label_flag_value);

// A user definition may not take a keyword's name of this kind under a
// spelling that differs only in case.
int is_reserved_ident_kind_A05(int kind);

void reset_labels_A05();

}  // namespace assembler
