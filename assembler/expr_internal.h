// What the expression modules share among themselves.
#pragma once

#include <cstdint>

#include "assembler/expression.h"
#include "assembler/labels.h"

namespace assembler {

inline constexpr int kLabelKindNumber = 75;
inline constexpr int kSegmentNameKindNumber = 74;
inline constexpr int kMacroKindNumber = 76;

std::int32_t current_segment_A08();
void reset_build_position_A08();

// The label record of a kind-3 item, or null when it references no label.
inline LabelRecord* item_label(const PostfixItem* item) {
  if (item->kind != kLabelItem || item->label == nullptr || item->label->kind != kLabelKindNumber)
    return nullptr;
  return am_pointer<LabelRecord>(item->label);
}

inline const char* am_name(const AmBlock* am) {
  return am != nullptr && am->owner != nullptr && am->owner->name != nullptr ? am->owner->name : "";
}


// Evaluation of one node without evaluating the labels it references.
int evaluate_one_A08(ExpressionNode* node, int final_flag);
// The node whose operators are being folded, or null.
const ExpressionNode* folding_node_A08();
// Where a diagnostic about a node's value belongs when another statement is
// at hand: the definition line (else the creation line) of the label, or
// null when that is the statement at hand or there is none.
StatementRecord* label_line_elsewhere_A08(const LabelRecord* label);
void enter_users_A08(ExpressionNode* node);
int solved_state_A08(ExpressionNode* node);
void take_single_item_A08(ExpressionNode* node);
void reset_users_A08();

// Items folding took out of a list, linked from first to last through their
// next words; they are used again once the operand at hand is finished.
void drop_items_A08(PostfixItem* first, PostfixItem* last);

// Moves the build position to the end of the node's list (a solved node
// gets a list of its value first).
void reopen_as_list_A08(ExpressionNode* node);
// Registers a linker check operator; the record to use.
const OperatorRecord* register_check_operator_A08(const char* name, std::uint16_t code,
                                                  const OperatorRecord* fallback);
void limit_exceeded_A08(int number, const char* text, std::int32_t value);

// The date captured when the assembly started (.DATE.).
struct AssemblyDate {
  int second, minute, hour, day, month, years_since_1900;
};
void set_assembly_date_A08(const AssemblyDate& date);
const AssemblyDate& assembly_date_A08();

}  // namespace assembler
