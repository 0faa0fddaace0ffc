/*
 * Copies the state of a module into plain snapshot structs, so that a caller can look at offsets,
 * sizes, labels and bytes without touching the live chains. snapshot_module walks the segments and
 * their record chains; label_value_of looks up a single name. Both read the live state, so the
 * result depends on when they are called, and the observer gets its copy through
 * notify_resolve_observer_A03.
 */
#include "assembler/passes_seam.h"

#include "assembler/avm_records.h"
#include "assembler/core_bindings.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/passes.h"
#include "assembler/segments.h"
#include "assembler/storage.h"

namespace assembler {
namespace {

ResolveObserver observer = nullptr;

// A node without a label record or expression gives state -1, value 0 and segment -1. A
// provisional expression shows its alias in place of its value.
LabelSnapshot label_snapshot(IdentNode* node) {
  LabelSnapshot s{node != nullptr && node->name != nullptr ? node->name : "", -1, 0, -1};
  const LabelRecord* l = label_of(node);
  if (l == nullptr || l->expression == nullptr) return s;
  s.state = l->expression->state;
  s.value = l->expression->state == kProvisional ? l->expression->alias : l->expression->value;
  s.segment = l->segment;
  return s;
}

std::string line_text(const StatementRecord* r) {
  if (r->line.text == nullptr) return {};
  std::string text = r->line.text;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

void set_resolve_observer(ResolveObserver o) { observer = o; }

ModuleSnapshot snapshot_module() {
  ModuleSnapshot m;
  m.name = module_state_A03().name != nullptr ? module_state_A03().name : "";
  for (int i = 0; i < segment_count_A09(); ++i) {
    SegmentRecord* s = segment_A09(i);
    m.segment_sizes.push_back(s->size);
    for (ChainRecord* c = s->first; c != nullptr && c->tag != kChainEnd; c = c->next) {
      const StatementRecord* r = as_statement(c);
      if (r == nullptr) continue;
      StatementSnapshot st{r->kind, r->segment, r->end_offset, r->size, line_text(r), {}, {}};
      for (const LabelListCell* cell = r->labels(); cell != nullptr; cell = cell->next)
        st.labels.push_back(label_snapshot(cell->label));
      std::uint8_t bytes[512];
      std::int32_t length = 0;
      data_bytes_of(r, bytes, sizeof bytes, &length);
      for (std::int32_t k = 0; k < length && k < static_cast<std::int32_t>(sizeof bytes); ++k) st.bytes.push_back(bytes[k]);
      m.statements.push_back(std::move(st));
    }
  }
  return m;
}

bool label_value_of(const char* name, LabelSnapshot* out) {
  // Nodes without a label record are passed over; *out stays untouched when none has one.
  for (IdentNode* n = search_ident_tree_A07(name); n != nullptr; n = n->next) {
    if (label_of(n) == nullptr) continue;
    *out = label_snapshot(n);
    return true;
  }
  return false;
}

void notify_resolve_observer_A03() {
  if (observer != nullptr) observer(snapshot_module());
}

}  // namespace assembler
