// Building expressions: nodes, postfix lists and the items pushed onto the
// list at the build position.
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/expr_internal.h"

namespace assembler {
namespace {

// The end item of the list being built, or null when none is open. push_A08 turns this item into
// the new entry and moves on to a fresh end item.
PostfixItem* build_position = nullptr;

// The memory is zeroed rather than constructed, so this suits only plain records for which all
// zero bytes is a valid start.
template <class T>
T* allocate() {
  void* memory = get_memory_AI00(sizeof(T));
  std::memset(memory, 0, sizeof(T));
  return static_cast<T*>(memory);
}

// The lists of solved constants, given back for later lists (linked through
// their next words): most operands are constants, and their lists are not
// read again once the node holds the value. The items that folding took out
// of a list wait apart until an operand is finished: an evaluation still
// under way may hold one of them as its place in the list.
struct SpareRecords {
  PostfixHeader* headers = nullptr;
  PostfixItem* items = nullptr;
  PostfixItem* dropped = nullptr;
  // Meaningful only while dropped is not null; it lets the whole chain be joined to the spare
  // items without walking it.
  PostfixItem* dropped_last = nullptr;
};

SpareRecords spare;

// Takes a spare item if there is one. Its next link is read before the item is cleared, or the
// rest of the spare list would be lost.
PostfixItem* new_item() {
  PostfixItem* item = spare.items;
  if (item == nullptr) return allocate<PostfixItem>();
  spare.items = item->next;
  *item = PostfixItem{};
  return item;
}

PostfixHeader* new_header() {
  PostfixHeader* header = spare.headers;
  if (header == nullptr) return allocate<PostfixHeader>();
  spare.headers = header->next;
  *header = PostfixHeader{};
  return header;
}

// The end item carries the node, so build_node_A08 can find it from the build position alone;
// push_A08 hands it on to each new end item.
PostfixItem* new_end_item(ExpressionNode* node) {
  PostfixItem* end = new_item();
  end->kind = kEndItem;
  end->relocation = 0xFFFF;
  end->segment = -1;
  end->node = node;
  return end;
}

}  // namespace

// The parts are made on first use, so even a call that only reads them leaves the node with parts.
ExpressionParts& expression_parts(ExpressionNode* node) {
  if (node->parts == nullptr) node->parts = allocate<ExpressionParts>();
  return *node->parts;
}

// The plain copy would leave both nodes sharing one parts record, so the target gets its own. The
// postfix pointer is copied as it stands, and both nodes then refer to the same list.
void copy_expression_node(ExpressionNode* to, const ExpressionNode* from) {
  *to = *from;
  if (from->parts == nullptr) return;
  to->parts = nullptr;
  expression_parts(to) = *from->parts;
}

void set_expression_owner(ExpressionNode* node, AmBlock* owner) {
  // Missing parts already mean no owner, so nothing is allocated just to store a null.
  if (owner == nullptr && node->parts == nullptr) return;
  expression_parts(node).owner = owner;
}

// Uses the node behind the pointer again when there is one and always_new is 0, otherwise
// allocates. Either way the node starts cleared, with its postfix list and parts detached, so
// limits and types must be set after this call.
ExpressionNode* init_expression_A08(ExpressionNode** node, int always_new, AmBlock* owner) {
  ExpressionNode* e = (node != nullptr && *node != nullptr && always_new == 0) ? *node : nullptr;
  if (e == nullptr)
    e = allocate<ExpressionNode>();
  else
    std::memset(e, 0, sizeof *e);
  e->segment = current_segment_A08();
  set_expression_owner(e, owner);
  e->label_count = 0xFFFF;
  if (node != nullptr) *node = e;
  return e;
}

// The node has a value but no postfix list; reopen_as_list_A08 builds one if the constant later
// becomes part of a larger expression.
ExpressionNode* new_constant_expression_A08(std::int32_t value) {
  ExpressionNode* e = init_expression_A08(nullptr, 1, nullptr);
  e->state = kAbsolute;
  e->value = value;
  return e;
}

// An empty list is a header with just an end item. The build position moves to it, so later pushes
// go to this node and no longer to the list built before.
void new_postfix_list_A08(ExpressionNode* node) {
  PostfixHeader* header = new_header();
  header->node = node;
  header->first = new_end_item(node);
  node->postfix = header;
  node->state = kOpen;
  build_position = header->first;
}

ExpressionNode* build_node_A08() { return build_position != nullptr ? build_position->node : nullptr; }

// Fills the end item in place and appends a new one: pushing 5 onto an empty list gives the
// constant 5 followed by an end item. The header's first pointer stays right because the old end
// item became the first entry.
void push_A08(int kind, const void* data, int unary, std::int32_t extra) {
  PostfixItem* item = build_position;
  if (item == nullptr) {
    internal_error_AI00("push_A08 in A08", "No expression", kind, 0);
    return;
  }
  item->kind = kind;
  item->relocation = 0;
  item->segment = -1;
  switch (kind) {
    case kConstantItem:
      // For a constant the data argument is the number itself carried in a pointer, as
      // push_constant_A08 packs it, and must not be dereferenced.
      item->value = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(data));
      break;
    case kOperatorItem:
    case kSegmentBeginItem:
    case kSegmentEndItem: {
      const auto* op = static_cast<const OperatorRecord*>(data);
      item->code = static_cast<std::uint16_t>(op->code);
      item->unary = static_cast<std::uint16_t>(unary);
      item->extra = extra;
      break;
    }
    case kLabelItem: {
      auto* am = const_cast<AmBlock*>(static_cast<const AmBlock*>(data));
      item->label = am;
      if (am == nullptr || am->kind != kLabelKindNumber) {
        internal_error_AI00("push_A08 in A08", "Illegal desc", am != nullptr ? am->kind : 0, 0);
        break;
      }
      const LabelRecord* label = am_pointer<LabelRecord>(am);
      // Segment and relocation are taken as the label has them now; a later change to the label
      // does not reach these two fields.
      item->relocation = static_cast<std::uint16_t>(label->segment_kind);
      item->segment = label->segment;
      break;
    }
    case kTextItem:
      item->text = static_cast<const char*>(data);
      break;
    case kExternItem:
      item->label = const_cast<AmBlock*>(static_cast<const AmBlock*>(data));
      break;
    case kPlaceholderItem:
      break;
    default:
      internal_error_AI00("push_A08 in A08", "Not a type", kind, 0);
      break;
  }
  PostfixItem* end = new_end_item(item->node);
  end->previous = item;
  item->next = end;
  build_position = end;
}

void push_constant_A08(std::int32_t value) {
  push_A08(kConstantItem, reinterpret_cast<const void*>(static_cast<std::intptr_t>(value)), 0);
}

void reopen_as_list_A08(ExpressionNode* node) {
  if (node->postfix == nullptr) {
    // Saved first, because opening the list sets the state to kOpen and the push gives the item
    // relocation 0 and segment -1. Putting them back keeps a relocatable value relocatable.
    const std::int32_t value = node->value;
    const std::uint16_t relocation = node->relocation;
    const std::int32_t segment = node->segment;
    const std::int32_t state = node->state;
    new_postfix_list_A08(node);
    push_constant_A08(value);
    node->postfix->first->relocation = relocation;
    node->postfix->first->segment = segment;
    node->state = state;
    return;
  }
  // A node that has a list is extended: the build position goes to its end item, so the next push
  // follows the existing entries.
  PostfixItem* item = node->postfix->first;
  while (item->kind != kEndItem && item->next != nullptr) item = item->next;
  build_position = item;
}

// Gives back only a list of exactly one constant and its end item, holding the node's own value,
// with no relocation and no links in the header. A list such as 3, 4, + stays even if the node is
// already solved.
void release_constant_list_A08(ExpressionNode* node) {
  PostfixHeader* h = node != nullptr ? node->postfix : nullptr;
  if (h == nullptr || node->state != kAbsolute || node->relocation != 0) return;
  if (h->undefined != nullptr || h->previous != nullptr || h->next != nullptr) return;
  PostfixItem* constant = h->first;
  if (constant == nullptr || constant->kind != kConstantItem || constant->previous != nullptr) return;
  PostfixItem* end = constant->next;
  if (end == nullptr || end->kind != kEndItem || end->next != nullptr) return;
  if (constant->value != node->value || constant->relocation != 0) return;
  // Otherwise a later push would write into an item that is already on the spare list.
  if (build_position == constant || build_position == end) build_position = nullptr;
  node->postfix = nullptr;
  end->next = spare.items;
  constant->next = end;
  spare.items = constant;
  h->next = spare.headers;
  spare.headers = h;
  // An operand is finished at this point, so the items set aside by folding can now be used again
  // too.
  if (spare.dropped != nullptr) {
    spare.dropped_last->next = spare.items;
    spare.items = spare.dropped;
    spare.dropped = spare.dropped_last = nullptr;
  }
}

// Settles a plain constant without building a list. False means the node is untouched and the
// caller has to go the long way: the node has a limit or parts, or an evaluation round is open.
bool settle_constant_operand_A08(ExpressionNode* node, std::int32_t value) {
  if (node->limit != kNoLimit || node->parts != nullptr || evaluation_round_open_A08()) return false;
  if (node->type == kUntyped) {
    node->type = kOffsetType;
    node->label_count = 0;
  }
  node->relocation = 0;
  node->value = value;
  node->state = kAbsolute;
  node->postfix = nullptr;
  // The list would have been built at the build position and given back.
  build_position = nullptr;
  return true;
}

// The items from first to last must already be linked through next. Each chain goes to the front:
// dropping A-B and then C-D gives C, D, A, B, and dropped_last remains B.
void drop_items_A08(PostfixItem* first, PostfixItem* last) {
  last->next = spare.dropped;
  if (spare.dropped == nullptr) spare.dropped_last = last;
  spare.dropped = first;
}

void reset_build_position_A08() {
  build_position = nullptr;
  // The spare lists are forgotten, not freed, so records from before the reset are not handed out
  // again.
  spare = SpareRecords{};
}

std::int32_t current_segment_A08() { return label_hooks().current_segment(); }

}  // namespace assembler
