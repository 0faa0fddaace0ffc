#include "compiler/optimizer/tree_links.h"

#include "compiler/optimizer/model.h"
#include "compiler/optimizer/services.h"

namespace optimizer {

void setup_label_X00(CvmRecord* record, Am* label) {
  if (services().setup_label != nullptr) return services().setup_label(record, label);
  CvmRecord* l = label_cvm(label);
  if (l == nullptr || l->op != kLabel) internal_error("setup_label_X00", "No reference", label->label_number);
  set_label_refs(label, label_refs(label) + 1);
  ReferenceLink* link = new_reference_link();
  link->record = record;
  link->next = references_of(l);
  l->right = link;
}

void delete_CVM_connection(CvmRecord* jump, CvmRecord* label) {
  bool linked = false;
  for (const ReferenceLink* r = references_of(label); r != nullptr && !linked; r = r->next) linked = r->record == jump;
  if (!linked) internal_error("delete_CVM_connection - X07", "No connection");
  delete_connection_X03(jump, label_of(label));
}

void delete_CVM_connection_X00(CvmRecord* jump, CvmRecord* label) { delete_CVM_connection(jump, label); }

void delete_connection_X03(CvmRecord* record, Am* label) {
  if (services().delete_connection != nullptr) return services().delete_connection(record, label);
  CvmRecord* l = label_cvm(label);
  ReferenceLink** at = l != nullptr ? reinterpret_cast<ReferenceLink**>(&l->right) : nullptr;
  while (at != nullptr && *at != nullptr && (*at)->record != record) at = &(*at)->next;
  if (at == nullptr || *at == nullptr) internal_error("delete_connection_X03", "Nothing to delete!", label->label_number);
  ReferenceLink* gone = *at;
  *at = gone->next;
  free_record(gone);
  set_label_refs(label, label_refs(label) - 1);
}

void retarget(CvmRecord* record, Am* from, Am* to) {
  delete_connection_X03(record, from);
  setup_label_X00(record, to);
  if (is_jump_op(record->op)) record->value = reinterpret_cast<std::intptr_t>(to);
}

void unlink_statement(CvmRecord* s) {
  if (s->prev != nullptr) s->prev->next = s->next;
  if (s->next != nullptr) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
}

void link_statement_after(CvmRecord* s, CvmRecord* after) {
  s->prev = after;
  s->next = after->next;
  if (after->next != nullptr) after->next->prev = s;
  after->next = s;
}

void free_tree(CvmRecord* record) {
  if (record == nullptr) return;
  record->next = nullptr;
  if (services().return_tree != nullptr) services().return_tree(record);
}

void delete_statement(CvmRecord* s) {
  unlink_statement(s);
  free_tree(s);
}

bool is_real_label(const CvmRecord* r) { return r->op == kLabel && r->word == 0; }

bool is_passive(const CvmRecord* r) {
  return !is_operator(r) || r->op == kStepMark || r->op == kStepMark3 || r->op == kScopeEnd || r->op == kScopeStart ||
         r->op == kFunctionScope || r->op == kLineMarker;
}

}  // namespace optimizer
