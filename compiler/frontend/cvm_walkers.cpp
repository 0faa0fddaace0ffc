// The walk of the code generator over a function's CVM records: only the
// real ones count, and the line markers passed on the way set the line
// that back-end diagnostics name.
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/cvm_ops.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

bool op_has(std::int32_t op, std::uint8_t flags) {
  const CvmOpEntry* entry = cvm_op_entry(op);
  return entry != nullptr && (entry->flags & flags) != 0;
}

bool is_scope_record(std::int32_t op) { return op_has(op, kOpScope); }
bool is_removed_label(const CvmRecord* r) { return r->op == -3 && r->word != 0; }

}  // namespace

bool is_real_CVM(const CvmRecord* r) {
  if (r->op == -3) return r->word == 0;
  return is_operator_op(r->op) && !op_has(r->op, kOpStepMark | kOpScope);
}

CvmRecord* find_nth_real_CVM_M26(CvmRecord* record, int n) {
  for (CvmRecord* r = record; r != nullptr; r = r->next) {
    if (!is_real_CVM(r)) continue;
    if (n-- == 0) return r;
  }
  return nullptr;
}

CvmRecord* skip_to_real_CVM(bool advance) {
  CvmRecord*& current = run().module.current;
  if (advance && current != nullptr) current = current->next;
  while (current != nullptr && !is_operator_op(current->op) && current->op != -3) current = current->next;
  return current;
}

CvmRecord* next_CVM_M26(CvmRecord* record) {
  ModuleState& m = run().module;
  if (m.size_simulation) return find_nth_real_CVM_M26(record, 1);
  m.current = record;
  CvmRecord* r = skip_to_real_CVM(true);
  while (r != nullptr && (is_scope_record(r->op) || is_removed_label(r))) r = skip_to_real_CVM(true);
  if (r != nullptr && r->op == -126) set_current_line_M26(r);
  return r;
}

// The marker's source-position record: file, line, the warnings switch
// and the option words, then the column.
void set_current_line_M26(const CvmRecord* marker) {
  const auto* position = reinterpret_cast<const std::intptr_t*>(marker->value);
  if (position == nullptr) return;
  CfeData& c = run().cfe;
  c.current_file = reinterpret_cast<const char*>(position[0]);
  c.current_line = static_cast<std::int32_t>(position[1]);
  c.warnings_on = static_cast<std::int32_t>(position[2]);
}

}  // namespace compiler
