// Evaluating an expression node: type it once, enter it in the users lists
// of its labels, evaluate the labels it references (referenced labels
// first, with an explicit stack), fold, and compute the new state.
#include <vector>

#include "assembler/avm_records.h"
#include "assembler/core_services.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"
#include "assembler/expr_lists.h"

namespace assembler {

int fold_operator_A08(PostfixItem* op);

namespace {

constexpr int kIllegalSymbolType = 84;
constexpr std::uint32_t kInheritedBits = 0xFF000000u;

std::uint32_t walk_generation = 0;
const ExpressionNode* folding = nullptr;  // the node fold_loop works on

enum WalkState : std::uint8_t { kUnvisited = 0, kInProgress = 1, kDone = 2 };

PostfixItem* first_item(const ExpressionNode* node) {
  return node->postfix != nullptr ? node->postfix->first : nullptr;
}

bool open_with_list(const ExpressionNode* e) {
  return e != nullptr && e->postfix != nullptr && (e->state == kOpen || e->state == kProvisional ||
                                                   e->state == kComplex);
}

// The item counts the evaluation asks about, without counting the list.
bool exactly_one_item(const ExpressionNode* node) {
  const PostfixItem* item = first_item(node);
  return item != nullptr && item->kind != kEndItem && (item->next == nullptr || item->next->kind == kEndItem);
}
bool more_than_one_item(const ExpressionNode* node) {
  const PostfixItem* item = first_item(node);
  return item != nullptr && item->kind != kEndItem && item->next != nullptr && item->next->kind != kEndItem;
}

void gather_attributes(ExpressionNode* node) {
  for (PostfixItem* item = first_item(node); item != nullptr && item->kind != kEndItem; item = item->next) {
    if (const LabelRecord* label = item_label(item)) node->attributes |= label->flags & kInheritedBits;
    if (item->kind == kExternItem && item->label != nullptr && item->label->kind == kLabelKindNumber)
      node->attributes |= am_pointer<LabelRecord>(item->label)->flags & kInheritedBits;
  }
}

int fold_loop(ExpressionNode* node) {
  int folded = 0;
  PostfixItem* item = first_item(node);
  while (item != nullptr && item->kind != kEndItem) {
    if (item->kind == kSegmentBeginItem || item->kind == kSegmentEndItem) break;
    if (item->kind != kOperatorItem) {
      item = item->next;
      continue;
    }
    PostfixItem* before = item->unary ? item->previous : (item->previous ? item->previous->previous : nullptr);
    folded = fold_operator_A08(item);
    if (!folded || before == nullptr) break;
    item = before->next;
  }
  return folded;
}

}  // namespace

const ExpressionNode* folding_node_A08() { return folding; }

StatementRecord* label_line_elsewhere_A08(const LabelRecord* label) {
  if (label == nullptr) return nullptr;
  StatementRecord* at = label->definition_record != nullptr ? label->definition_record : label->creation_record;
  return at != nullptr && at != nearest_statement_A08() ? at : nullptr;
}

void set_expression_type_A08(ExpressionNode* node) {
  int labels = 0;
  int run = 0;
  bool non_additive = false;
  bool difference = false;
  AmBlock* first_label = nullptr;
  for (PostfixItem* item = first_item(node); item != nullptr && item->kind != kEndItem; item = item->next) {
    switch (item->kind) {
      case kLabelItem: {
        const LabelRecord* label = item_label(item);
        if (label != nullptr && (label->flags & kLabelEquate)) break;
        if (labels++ == 0) first_label = item->label;
        ++run;
        break;
      }
      case kExternItem:
        if (labels++ == 0) first_label = item->label;
        ++run;
        break;
      case kOperatorItem:
        if (run == 2) {
          switch (item->code) {
            case kOpMul: case kOpPlus: case kOpDiv: case kOpModToken: case kOpShrToken:
            case kOpShlToken: case kOpShr: case kOpShl:
              non_additive = true;
              break;
            case kOpMinus:
              difference = true;
              break;
            default:
              break;
          }
        }
        break;
      case kConstantItem: case kSegmentBeginItem: case kSegmentEndItem: case kTextItem:
      case kPlaceholderItem:
        run = 0;
        break;
      default:
        internal_error_AI00("set_expression_type in A08", "Illegal tag", item->kind, 0);
        break;
    }
  }
  std::uint8_t type = (labels == 0 || (labels == 2 && difference)) ? kOffsetType : kLabelType;
  if (non_additive) type = static_cast<std::uint8_t>(type + kNonAdditive);
  node->type = type;
  node->label_count = static_cast<std::uint16_t>(labels);
  if (node->postfix != nullptr) node->postfix->first_label = first_label;
}

// A segment or macro name in a label's value is reported on the line that
// defines the node's first label, not on whichever statement is at hand.
void illegal_symbol_type(const ExpressionNode* node, const AmBlock* symbol) {
  const AmBlock* first = node->first_label();
  const LabelRecord* label = first != nullptr && first->kind == kLabelKindNumber ? am_pointer<LabelRecord>(first) : nullptr;
  if (StatementRecord* at = label_line_elsewhere_A08(label)) {
    set_text_argument_A01(am_name(symbol));
    user_error_pass2_A01(2, at, kIllegalSymbolType, kOperandColumn);
    return;
  }
  user_error_AI00(kIllegalSymbolType, am_name(symbol));
}

int solved_state_A08(ExpressionNode* node) {
  int state = kAbsolute;
  for (PostfixItem* item = first_item(node); item != nullptr && item->kind != kEndItem; item = item->next) {
    switch (item->kind) {
      case kConstantItem:
        if (item->relocation != 0 && state < kRelative) state = kRelative;
        break;
      case kLabelItem: {
        if (item->label != nullptr &&
            (item->label->kind == kSegmentNameKindNumber || item->label->kind == kMacroKindNumber)) {
          // Reported once: the name is 0 from now on, so later rounds
          // neither report it again nor wait for it.
          illegal_symbol_type(node, item->label);
          item->kind = kConstantItem;
          item->label = nullptr;
          item->value = 0;
          item->relocation = 0;
          break;
        }
        const LabelRecord* label = item_label(item);
        if (label == nullptr) {
          internal_error_AI00("solved in A08", "No such tag", item->label ? item->label->kind : 0, 0);
          break;
        }
        const ExpressionNode* e = label->expression;
        if (e == nullptr || e->state == kOpen) return kOpen;
        if (e->state > state) {
          state = e->state;
          node->segment = e->segment;
        }
        break;
      }
      case kExternItem:
      case kPlaceholderItem:
        state = kComplex;
        break;
      default:
        break;
    }
  }
  if (more_than_one_item(node)) state = kComplex;
  return state;
}

namespace {

// The evaluation's own calls take it inline: it runs once for most operands.
[[gnu::always_inline]] inline void take_single_item(ExpressionNode* node) {
  PostfixItem* item = first_item(node);
  if (item == nullptr || item->kind == kEndItem) return;
  if (node->state == kOpen) {
    if (item->kind == kConstantItem || item->kind == kLabelItem) {
      node->relocation = item->relocation;
      if (item->segment != -1) node->segment = item->segment;
    }
    return;
  }
  if (item->kind == kConstantItem) {
    node->relocation = item->relocation;
    if (item->segment != -1) node->segment = item->segment;
    node->value = item->value;
    node->state = item->relocation != 0 ? kRelative : kAbsolute;
  } else if (const LabelRecord* label = item_label(item)) {
    const ExpressionNode* e = label->expression;
    if (e != nullptr && (e->state == kAbsolute || e->state == kRelative) && !(label->flags & kLabelExtern)) {
      node->relocation = static_cast<std::uint16_t>(label->segment_kind);
      node->value = e->value;
      node->segment = e->segment;
      node->attributes = (node->attributes & kInheritedBits) | (e->attributes & ~kInheritedBits);
      node->state = node->relocation != 0 ? kRelative : kAbsolute;
    } else if (e != nullptr && e->state == kProvisional) {
      node->state = kProvisional;
      node->alias = e->alias;
      node->attributes |= e->attributes;
    }
    node->attributes |= label->flags & kInheritedBits;
  }
  if ((node->state == kAbsolute || node->state == kRelative) && node->owner() != nullptr &&
      node->owner()->kind == kLabelKindNumber) {
    LabelRecord* own = am_pointer<LabelRecord>(node->owner());
    own->segment_kind = static_cast<std::int16_t>(node->relocation);
    own->segment = node->segment;
  }
}

}  // namespace

void take_single_item_A08(ExpressionNode* node) { take_single_item(node); }

namespace {

// A node whose list is one constant (most operands): it has no labels to
// gather from, enter or walk into, and nothing to fold.
bool lone_constant(const ExpressionNode* node) {
  const PostfixItem* item = first_item(node);
  return item != nullptr && item->kind == kConstantItem && (item->next == nullptr || item->next->kind == kEndItem);
}

// The steps of an evaluation for a lone constant: typed as an offset,
// solved as its item.
void settle_lone_constant(ExpressionNode* node) {
  const PostfixItem* item = first_item(node);
  if (node->type == kUntyped) {
    node->type = kOffsetType;
    node->label_count = 0;
    node->postfix->first_label = nullptr;
  }
  node->postfix->undefined = nullptr;
  node->state = item->relocation != 0 ? kRelative : kAbsolute;
  take_single_item(node);
  if (node->limit != kNoLimit) limit_ok_A08(node);
}

// A list of constants and operators only (an operand such as "+5" or
// "2*3"): it references no label, so there is nothing to walk into.
bool constants_and_operators(const ExpressionNode* node) {
  for (const PostfixItem* item = first_item(node); item != nullptr && item->kind != kEndItem; item = item->next)
    if (item->kind != kConstantItem && item->kind != kOperatorItem) return false;
  return true;
}

}  // namespace

int evaluate_one_A08(ExpressionNode* node, int final_flag) {
  if (node->state == kAbsolute || node->state == kRelative) return 0;
  if ((node->state == kOpen || node->state == kProvisional) && node->postfix == nullptr) return 0;
  if (node->postfix == nullptr) return 0;
  if (lone_constant(node)) {
    settle_lone_constant(node);
    return 0;
  }
  if (constants_and_operators(node)) {
    // Nothing to inherit and no label to be a user of: the type is that of
    // a list without labels.
    if (node->type == kUntyped) {
      node->type = kOffsetType;
      node->label_count = 0;
      node->postfix->first_label = nullptr;
    }
  } else {
    gather_attributes(node);
    if (node->type == kUntyped) {
      set_expression_type_A08(node);
      enter_users_A08(node);
    }
  }
  const ExpressionNode* outer = folding;
  folding = node;
  const int folded = fold_loop(node);
  folding = outer;
  const int previous = node->state;
  const int state = solved_state_A08(node);
  switch (state) {
    case kOpen:
      node->state = kOpen;
      mark_undefs(node->postfix);
      break;
    case kAbsolute:
    case kRelative:
      node->postfix->undefined = nullptr;
      node->state = state;
      break;
    case kProvisional:
      node->state = state;
      break;
    default:
      if (!(final_flag && previous != kOpen)) node->state = kComplex;
      break;
  }
  if (node->state == kComplex && !node->revisit) mark_or_get_expression_A08(1, node, 0);
  if (exactly_one_item(node)) take_single_item(node);
  if (node->limit != kNoLimit) limit_ok_A08(node);
  return folded;
}

namespace {

// While a round of the offset passes is open, every walk of the round shares
// one generation: a label expression already evaluated in this round is not
// walked again, so a round costs one visit per expression however the
// expressions share their labels.
std::uint32_t round_generation = 0;

// The referenced expressions a walk evaluates first. A final evaluation
// walks only inside a round, and only into those the round would evaluate
// itself (open or provisional), so that the walk changes the order of
// evaluation, not its result.
bool descend_into(const ExpressionNode* e, int final_flag) {
  if (!final_flag) return open_with_list(e);
  return round_generation != 0 && e != nullptr && e->postfix != nullptr &&
         (e->state == kOpen || e->state == kProvisional);
}

// A node none of whose labels has an expression to evaluate first (most
// operands: constants, or labels already placed): the walk would only
// visit the node itself.
bool nothing_to_walk_into(const ExpressionNode* node, int final_flag) {
  for (const PostfixItem* item = first_item(node); item != nullptr && item->kind != kEndItem; item = item->next) {
    const LabelRecord* label = item_label(item);
    if (label != nullptr && descend_into(label->expression, final_flag)) return false;
  }
  return true;
}

}  // namespace

void begin_evaluation_round_A08() { round_generation = ++walk_generation; }

void end_evaluation_round_A08() { round_generation = 0; }

bool evaluation_round_open_A08() { return round_generation != 0; }

// The labels a node references are evaluated before the node itself, in
// post-order, with an explicit stack: a long chain of forward equates is
// settled in one call and no host stack grows with it. A label met again
// while its own evaluation is open closes a cycle: the cycle is cut there,
// and its expressions go on the revisit list so that the offset passes
// report them as unsolved.
namespace {

struct Frame {
  ExpressionNode* node;
  PostfixItem* next;
};

// The walk's stack keeps its room from one evaluation to the next; an
// evaluation begun inside another takes a stack of its own.
std::vector<Frame> kept_stack;
bool kept_stack_in_use = false;

class WalkStack {
 public:
  WalkStack() : own_(kept_stack_in_use) {
    if (!own_) kept_stack_in_use = true;
    stack().clear();
  }
  ~WalkStack() {
    if (!own_) kept_stack_in_use = false;
  }
  std::vector<Frame>& stack() { return own_ ? local_ : kept_stack; }

 private:
  bool own_;
  std::vector<Frame> local_;
};

}  // namespace

int evaluate_expression_A08(ExpressionNode* node, int final_flag) {
  if (!descend_into(node, final_flag)) return evaluate_one_A08(node, final_flag);
  // Outside a round a walk starts a generation of its own, which no node
  // has yet, so a lone constant, which references nothing, needs none.
  if (round_generation == 0 && lone_constant(node)) {
    settle_lone_constant(node);
    return 0;
  }
  const std::uint32_t generation = round_generation != 0 ? round_generation : ++walk_generation;
  // Reached already in this round as a referenced label: evaluated then,
  // and nothing it uses has changed since.
  if (node->walk_generation == generation) return 0;
  if (nothing_to_walk_into(node, final_flag)) {
    node->walk_generation = generation;
    node->walk_state = kDone;
    return evaluate_one_A08(node, final_flag);
  }
  WalkStack walk;
  std::vector<Frame>& stack = walk.stack();
  node->walk_generation = generation;
  node->walk_state = kInProgress;
  stack.push_back({node, first_item(node)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    PostfixItem* item = top.next;
    if (item == nullptr || item->kind == kEndItem) {
      ExpressionNode* done = top.node;
      stack.pop_back();
      done->walk_state = kDone;
      if (done != node) evaluate_one_A08(done, final_flag);
      continue;
    }
    top.next = item->next;
    const LabelRecord* label = item_label(item);
    if (label == nullptr) continue;
    ExpressionNode* e = label->expression;
    if (!descend_into(e, final_flag)) continue;
    if (e->walk_generation == generation) {
      if (e->walk_state == kInProgress) {
        bool in_cycle = false;
        for (const Frame& f : stack) {
          in_cycle = in_cycle || f.node == e;
          if (in_cycle) mark_or_get_expression_A08(1, f.node, 0);
        }
      }
      continue;
    }
    e->walk_generation = generation;
    e->walk_state = kInProgress;
    stack.push_back({e, first_item(e)});
  }
  return evaluate_one_A08(node, final_flag);
}

// A run that stopped inside an evaluation left the kept stack taken.
void reset_evaluation_A08() {
  round_generation = 0;
  kept_stack_in_use = false;
}

}  // namespace assembler
