#include "builders.h"

#include <map>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/instruction_building.h"
#include "instruction_text.h"

namespace harness {

codegen::Cvm* CvmList::add(int32_t op, int32_t value) {
  codegen::Cvm c = {};
  c.op = op;
  c.value = value;
  records_.push_back(c);
  codegen::Cvm* p = &records_.back();
  if (records_.size() > 1) {
    codegen::Cvm* before = &records_[records_.size() - 2];
    before->next = p;
    p->prev = before;
  }
  return p;
}

codegen::Cvm* CvmList::label(FakeAm* am) {
  codegen::Cvm* c = add(codegen::kCvmLabel);
  c->left = reinterpret_cast<codegen::Cvm*>(am);
  return c;
}

codegen::Cvm* CvmList::tree(int32_t op, codegen::Cvm* left, codegen::Cvm* right, int32_t value) {
  codegen::Cvm c = {};
  c.op = op;
  c.left = left;
  c.right = right;
  c.value = value;
  operands_.push_back(c);
  codegen::Cvm* p = &operands_.back();
  if (left) left->prev = p;
  if (right) right->prev = p;
  return p;
}

codegen::Cvm* CvmList::arguments(const std::vector<codegen::Cvm*>& in_source_order) {
  codegen::Cvm* head = nullptr;
  for (codegen::Cvm* a : in_source_order) {
    a->next = head;
    head = a;
  }
  return head;
}

int append_lines(codegen::FlowGraph* graph, const std::vector<std::string>& lines) {
  std::map<std::string, FakeAm*> labels;
  std::string name;
  for (const std::string& line : lines)
    if (parse_label_line(line, name) && !labels.count(name)) labels[name] = new_local_label(name);
  const auto names = [&](const std::string& n) -> const void* {
    auto it = labels.find(n);
    return it != labels.end() ? static_cast<const void*>(it->second) : symbol(n);
  };
  codegen::codegen_state().current_graph = graph;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (parse_label_line(lines[i], name)) {
      codegen::insert_label_P61(graph, labels[name]);
      continue;
    }
    codegen::instr_rec r;
    if (!parse_instruction(lines[i], names, r)) return static_cast<int>(i);
    codegen::asm_rec& target = r.op[r.count ? r.count - 1 : 0];
    if (r.opcode == codegen::op::JP && target.kind == codegen::AK_DIRECT && target.expr &&
        !labels.count(static_cast<const FakeAm*>(target.expr)->name))
      target.flags2 |= 0x800;
    codegen::emit_instr_P50(r.opcode, r.count > 0 ? &r.op[0] : nullptr, r.count > 1 ? &r.op[1] : nullptr);
  }
  return -1;
}

}  // namespace harness
