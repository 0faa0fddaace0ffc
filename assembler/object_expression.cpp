/*
 * Writes an expression as postfix object bytes: an absolute or relative value is one push, and a
 * complex one is a walk over its postfix items in which each label is replaced by its value. The
 * staging buffer cannot be split in the middle of this, so object_expression_room_A23 makes the
 * same walk beforehand and returns an upper estimate for ensure_room_A23. The two walks must
 * agree: an item that stages more bytes in one needs more room in the other.
 */
#include "assembler/object_expression.h"

#include <string>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/host.h"
#include "assembler/labels.h"
#include "assembler/object_buffer.h"
#include "assembler/object_operator_table.h"
#include "assembler/statement_record.h"
#include "runtime/toolshared/record_tags.h"

namespace assembler {
namespace {

using namespace object;
using namespace vorda;

constexpr int kMustBeAbsolute = 53;
// The largest byte count one postfix item stages (a nibble selection).
constexpr std::size_t kItemRoom = 12;

void push_abs(std::int32_t value) {
  dump_byte(t_push_abs);
  put_long(value);
}

// Seven bytes: tag, word and long. The segment goes out less 2, as it does in dump_segment_item
// and dump_org_A23.
void push_rel(std::int32_t segment, std::int32_t offset) {
  dump_byte(t_push_rel);
  put_word(segment - 2);
  put_long(offset);
}

// The internal-error text with the source line of the statement that
// defines the value, when there is one.
std::string with_source(const char* diagnostic, const ExpressionNode* e) {
  std::string text = diagnostic;
  const AmBlock* owner = e != nullptr ? e->owner() : nullptr;
  // An owner may be read as a label record only when its kind says so; otherwise the plain
  // diagnostic is returned.
  if (owner == nullptr || owner->kind != kLabelKindNumber) return text;
  const LabelRecord* label = am_pointer<LabelRecord>(owner);
  const StatementRecord* s = label->definition_record;
  if (s == nullptr || s->line.text == nullptr) return text;
  text += "\nSource:";
  text += s->line.text;
  return text;
}

// The operands were staged by earlier items, so an operator adds just its own bytes. A code
// without a table entry is reported and stages nothing.
void dump_operator(const PostfixItem* item) {
  const OperatorTags* entry = find_operator_tags(item->code);
  if (entry == nullptr) {
    internal_error_AI00("dump_operator in A23", "Not an Operator", item->code, 0);
    return;
  }
  switch (entry->form) {
    case OperatorForm::single:
      dump_byte(entry->tag);
      return;
    case OperatorForm::binary_only:
      // In unary use the operand stays on the stack as it is.
      if (!item->unary) dump_byte(entry->tag);
      return;
    case OperatorForm::binary_or_unary:
      dump_byte(item->unary ? entry->unary_tag : entry->tag);
      return;
    case OperatorForm::get_byte:
      dump_byte(t_get_byte);
      put_long(entry->operand);
      return;
    case OperatorForm::nibble:
      // Shifts the wanted nibble to the bottom and masks it. With operand 2, 0x1234 is shifted
      // right by 8 to 0x12, and the mask 15 leaves 2. Operand 0 needs no shift.
      if (entry->operand != 0) {
        dump_byte(t_lsr);
        put_long(4 * entry->operand);
      }
      push_abs(15);
      dump_byte(t_and);
      return;
    case OperatorForm::nothing:
      return;
    case OperatorForm::power: {
      // The exponent, already pushed, is replaced by the repeated product.
      const PostfixItem* exponent = item->previous;
      // The number of products is fixed while writing, so the exponent must be a constant item
      // directly before the operator; a label is refused even if its value is absolute.
      if (exponent == nullptr || exponent->kind != kConstantItem || exponent->value < 0) {
        user_error_AI00(kMustBeAbsolute, nullptr);
        return;
      }
      dump_byte(t_delete_tos);
      push_abs(1);
      // More products than the staging buffer holds are refused by the
      // buffer anyway; the count is kept from growing into billions.
      const std::int32_t limit = static_cast<std::int32_t>(kStagingBufferSize / 6 + 1);
      // The limit is 4096 / 6 + 1 = 683 rounds of six bytes. Their 4098 bytes already exceed the
      // buffer, so the overflow is still reported when the record is closed. Exponent 0 makes no
      // round and leaves the pushed 1.
      const std::int32_t products = exponent->value < limit ? exponent->value : limit;
      for (std::int32_t i = 0; i < products; ++i) {
        dump_byte(t_load_ind);
        put_long(1);
        dump_byte(t_mul);
      }
      return;
    }
  }
}

// The closing plus adds the pushed segment address to the value below it, so an operand must
// already be on the stack.
void dump_segment_item(const PostfixItem* item) {
  if (item->extra < 0) {
    internal_error_AI00("dump_seg in a23", "Segment not set", item->extra, 0);
    return;
  }
  dump_byte(item->kind == kSegmentBeginItem ? t_push_sfb : t_push_sfe);
  put_word(item->extra - 2);
  put_long(0);
  dump_byte(t_plus);
}

std::int32_t external_number(const AmBlock* am) {
  if (am == nullptr || am->kind != kLabelKindNumber) return 0;
  return am_pointer<LabelRecord>(am)->word1;
}

// The postfix items of complex values, walked with an explicit stack: a
// label whose value is complex continues with that value's items, and a
// long chain of such labels must not deepen the host's stack.
class ItemWalk {
 public:
  // The expression must not be null; one without a postfix list puts a null on the stack, which
  // run drops like an end item.
  explicit ItemWalk(const ExpressionNode* e) { enter(e); }

  void run() {
    while (!pending_.empty()) {
      const PostfixItem* item = pending_.back();
      if (item == nullptr || item->kind == kEndItem) {
        pending_.pop_back();
        continue;
      }
      // The list is advanced before the item is handled, because dump_label may push another list
      // and change what back() refers to. When the inner list ends, the outer one goes on behind
      // the label.
      pending_.back() = item->next;
      if (!dump_item(item)) return;
    }
  }

 private:
  void enter(const ExpressionNode* e) {
    pending_.push_back(e->postfix != nullptr ? e->postfix->first : nullptr);
  }

  // False when the walk must stop.
  bool dump_item(const PostfixItem* item) {
    switch (item->kind) {
      case kConstantItem:
        if (item->relocation != 0)
          push_rel(item->segment, item->value);
        else
          push_abs(item->value);
        return true;
      case kOperatorItem:
        dump_operator(item);
        return true;
      case kLabelItem:
        return dump_label(item);
      case kSegmentBeginItem:
      case kSegmentEndItem:
        dump_segment_item(item);
        return true;
      case kTextItem:
        return dump_text(item);
      case kExternItem:
        dump_byte(t_push_ext);
        put_word(external_number(item->label));
        put_long(0);
        return true;
      case kPlaceholderItem:
        dump_byte(t_push_pcr);
        // The operand leads back from the current position to the start of the statement: with the
        // start at 100 and the count at 102 it is -2.
        put_long(statement_start_bytes_A23() - code_bytes_A23());
        return true;
      default:
        internal_error_AI00("dump_complex_expression in A23", "No tag", item->kind, 0);
        return true;
    }
  }

  bool dump_label(const PostfixItem* item) {
    const LabelRecord* label = item_label(item);
    if (label == nullptr) {
      internal_error_AI00("dump_complex_expression in A23", "Not a label", item->kind, 0);
      return true;
    }
    ExpressionNode* value = label->expression;
    // A label without an expression is treated as open, so it ends in the error below and stops
    // the walk; bytes staged before it stay.
    const std::int32_t state = value != nullptr ? value->state : kOpen;
    if (state == kAbsolute) {
      push_abs(value->value);
      return true;
    }
    if (state == kRelative) {
      push_rel(value->segment, value->value);
      return true;
    }
    if (state == kComplex) {
      // The items are not staged here: run takes them next, so they land exactly where the label
      // stood.
      enter(value);
      return true;
    }
    console_text("unsolved expression:\n");
    print_expression_A08("", value);
    internal_error_AI00("A23:dump_complex_expression", with_source("Not solved", value).c_str(), state, 0);
    return false;
  }

  // The text must be followed directly by its operator. That item is not skipped; the walk hands
  // it to dump_operator next.
  static bool dump_text(const PostfixItem* item) {
    const PostfixItem* next = item->next;
    if (next == nullptr || next->kind != kOperatorItem || next->code != kErrorTextOperator) {
      internal_error_AI00("dump_complex_expression in A23", "Operator missing", item->kind, 0);
      return true;
    }
    dump_byte(t_stack_error);
    dump_name_A23(item->text != nullptr ? item->text : "");
    return true;
  }

  // One entry per unfinished list, innermost last: the next item to handle, or null at its end.
  std::vector<const PostfixItem*> pending_;
};

}  // namespace

// Asks for no room itself; a caller such as dump_expression_item does so first. A null or open
// expression is reported and stages nothing.
void dump_object_expression_A23(ExpressionNode* e) {
  if (e == nullptr) {
    internal_error_AI00("dump_expression_A23", "Illegal case", 0, 0);
    return;
  }
  switch (e->state) {
    case kAbsolute:
      push_abs(e->value);
      return;
    case kRelative:
      push_rel(e->segment, e->value);
      return;
    case kComplex: {
      ItemWalk walk(e);
      walk.run();
      return;
    }
    case kOpen:
      internal_error_AI00("dump_expression_A23", with_source("Expr not solved", e).c_str(), e->state, 0);
      return;
    default:
      internal_error_AI00("dump_expression_A23", "Illegal case", e->state, 0);
      return;
  }
}

std::size_t object_expression_room_A23(const ExpressionNode* e) {
  // A plain value takes at most the seven bytes of push_rel, well within one item's room.
  if (e == nullptr || e->state != kComplex || e->postfix == nullptr) return kItemRoom;
  std::size_t room = 0;
  std::vector<const PostfixItem*> pending{e->postfix->first};
  // A label chain longer than the buffer is bounded by the buffer anyway.
  while (!pending.empty() && room <= kStagingBufferSize) {
    const PostfixItem* item = pending.back();
    if (item == nullptr || item->kind == kEndItem) {
      pending.pop_back();
      continue;
    }
    pending.back() = item->next;
    room += kItemRoom;
    // Each product takes six bytes in dump_operator: the load tag, its long and the multiply tag.
    // A constant 10 before the operator adds 60 to the usual 12, which covers the delete and the
    // push of 1.
    if (item->kind == kOperatorItem && item->code == 135 && item->previous != nullptr &&
        item->previous->kind == kConstantItem && item->previous->value > 0)
      room += 6 * static_cast<std::size_t>(item->previous->value);
    if (item->kind == kTextItem && item->text != nullptr) room += std::char_traits<char>::length(item->text);
    const LabelRecord* label = item_label(item);
    if (label != nullptr && label->expression != nullptr && label->expression->state == kComplex &&
        label->expression->postfix != nullptr)
      pending.push_back(label->expression->postfix->first);
  }
  // The result may pass 4096, as the loop stops just beyond it; ensure_room_A23 then starts a new
  // record unless the open one is still empty.
  return room;
}

}  // namespace assembler
