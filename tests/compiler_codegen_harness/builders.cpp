/*
 * Turns short text lines and hand-made records into what the code generator works on: linked Cvm
 * lists and flow graphs. append_lines goes over its lines twice, first to create the labels so
 * that forward jumps find them, then to parse each instruction, add the facts its operands need
 * (variable bytes, callee codes, pairing numbers) and pass it to emit_instr_P50. Object sizes and
 * callee codes come from the shared recorder, so they must be set after its reset and before the
 * lines are appended.
 */
#include "builders.h"

#include <cctype>
#include <map>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/variables.h"
#include "instruction_text.h"

namespace harness {

codegen::Cvm* CvmList::add(int32_t op, intptr_t value) {
  codegen::Cvm c = {};
  c.op = op;
  c.value = value;
  // A deque does not move its elements when it grows at the end, so the pointers handed out and
  // the links between records stay valid.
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
  c->left = am;
  return c;
}

codegen::Cvm* CvmList::tree(int32_t op, codegen::Cvm* left, codegen::Cvm* right, int32_t aux) {
  codegen::Cvm c = {};
  c.op = op;
  c.left = left;
  c.right = right;
  c.aux = aux;
  operands_.push_back(c);
  codegen::Cvm* p = &operands_.back();
  // An operand has room for one parent: using the same record in a second tree would overwrite
  // this link.
  if (left) left->prev = p;
  if (right) right->prev = p;
  return p;
}

codegen::Cvm* CvmList::arguments(const std::vector<codegen::Cvm*>& in_source_order) {
  codegen::Cvm* head = nullptr;
  for (codegen::Cvm* a : in_source_order) {
    // Each argument goes in front of the earlier ones: a, b, c gives c -> b -> a, and an empty
    // list gives null.
    a->next = head;
    head = a;
  }
  return head;
}

namespace {

// A call of a run-time routine carries its code; any other call the
// function type code of its callee.
void mark_callee(const std::string& name, codegen::asm_rec& target) {
  // The library table is searched first, so a callee code given for a library routine's name has
  // no effect.
  for (const codegen::LibraryRow& row : codegen::kLibraryTable)
    if (row.name && name == row.name) {
      target.reg = static_cast<int16_t>(row.code);
      target.flags2 |= 0x4;
      target.extra = -1;
      return;
    }
  const auto& codes = recorder().callee_codes;
  auto it = codes.find(name);
  target.extra = it != codes.end() ? it->second : 0;
}

// A "(name)" operand addresses a static object with a variable record: 2
// bytes unless --var gave its size.
void name_variable(codegen::asm_rec& o) {
  auto* am = const_cast<FakeAm*>(static_cast<const FakeAm*>(o.expr));
  // A local label has kind -2 and must stay one; the lines below would turn it into an object.
  if (am->kind == -2) return;
  const auto& sizes = recorder().var_sizes;
  auto it = sizes.find(am->name);
  const int32_t size = it != sizes.end() ? it->second : 2;
  am->kind = 1;
  am->object.kind = 1;
  am->object.byte_size = static_cast<uint32_t>(size);
  am->object.parst = static_cast<int16_t>(size == 1 ? 1 : size == 2 ? 3 : size == 4 ? 5 : 34);
  if (!codegen::new_variable_rec_P04(am, false)) return;
  // Only a value inside the object gets a variable byte: with the default size of 2, values 0 and
  // 1 do and 2 does not.
  if (o.value >= 0 && o.value < size) o.var_byte = codegen::find_variable_byte_P04(am, o.value);
}

bool is_transfer_opcode(int16_t opcode) {
  using namespace codegen;
  return opcode == op::JP || opcode == op::JR || opcode == op::CALL || opcode == op::DJNZ || opcode == op::RST_CALL;
}

// "PUSH rr #n" and "POP rr #n": the pairing number n; -1 without one.
int32_t take_pair_number(std::string& text) {
  // The suffix is cut off before its digits are checked: "PUSH DE #1" leaves "PUSH DE" and gives
  // 1. A malformed number gives -2, which append_lines reports as an unreadable line, while -1
  // lets the line through.
  const size_t hash = text.find(" #");
  if (hash == std::string::npos) return -1;
  const std::string digits = text.substr(hash + 2);
  text = text.substr(0, hash);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -2;
  return std::stoi(digits);
}

bool is_identifier(const std::string& t) {
  if (t.empty() || std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  for (char ch : t)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '?' && ch != '@') return false;
  return true;
}

}  // namespace

int append_lines(codegen::FlowGraph* graph, const std::vector<std::string>& lines) {
  std::map<std::string, FakeAm*> labels;
  std::string name;
  for (const std::string& line : lines)
    if (parse_label_line(line, name) && !labels.count(name)) labels[name] = new_local_label(name);
  // A jump's target that names a label of the input is the label, even
  // where the name is also a register's (JP NZ,L).
  constexpr const char* kLabelAlias = "LABEL__";
  constexpr const char* kSymbolAlias = "SYMBOL__";
  const auto names = [&](const std::string& n) -> const void* {
    // The aliases are stripped by length, 8 and 7 characters, so these numbers must follow the
    // constants. SYMBOL__ also bypasses the labels: a CALL of L reaches the symbol L even if the
    // input defines a label L.
    if (n.rfind(kSymbolAlias, 0) == 0) return symbol(n.substr(8));
    auto it = labels.find(n.rfind(kLabelAlias, 0) == 0 ? n.substr(7) : n);
    return it != labels.end() ? static_cast<const void*>(it->second) : symbol(n);
  };
  codegen::codegen_state().current_graph = graph;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (parse_label_line(lines[i], name)) {
      codegen::insert_label_P61(graph, labels[name]);
      continue;
    }
    std::string text = lines[i];
    // The target follows the last separator, so "JP NZ,L" becomes "JP NZ,LABEL__L" and its
    // condition is left alone.
    const size_t cut = text.find_last_of(", \t");
    const std::string mnemonic = text.substr(0, text.find_first_of(" \t"));
    if (cut != std::string::npos && (mnemonic == "JP" || mnemonic == "DJNZ" || mnemonic == "JR") &&
        labels.count(text.substr(cut + 1)))
      text = text.substr(0, cut + 1) + kLabelAlias + text.substr(cut + 1);
    // A call's target is a routine, never a register (CALL h).
    if (cut != std::string::npos && mnemonic == "CALL" && is_identifier(text.substr(cut + 1)))
      text = text.substr(0, cut + 1) + kSymbolAlias + text.substr(cut + 1);
    const int32_t pair_number = take_pair_number(text);
    if (pair_number == -2) return static_cast<int>(i);
    codegen::instr_rec r;
    // The lines before an unreadable one are already in the graph when its index is returned.
    if (!parse_instruction(text, names, r)) return static_cast<int>(i);
    if (pair_number >= 0) {
      if ((r.opcode != codegen::op::PUSH && r.opcode != codegen::op::POP) || r.count != 1) return static_cast<int>(i);
      r.op[0].value = pair_number;
    }
    // Targets of jumps and calls are code, so they must not get a variable record.
    if (!is_transfer_opcode(r.opcode))
      for (int k = 0; k < r.count; ++k)
        if (r.op[k].kind == codegen::AK_DIRECT && r.op[k].expr) name_variable(r.op[k]);
    codegen::asm_rec& target = r.op[r.count ? r.count - 1 : 0];
    if (r.opcode == codegen::op::CALL && target.kind == codegen::AK_DIRECT && target.expr)
      mark_callee(static_cast<const FakeAm*>(target.expr)->name, target);
    if (r.opcode == codegen::op::JP && target.kind == codegen::AK_DIRECT && target.expr &&
        !labels.count(static_cast<const FakeAm*>(target.expr)->name))
      target.flags2 |= 0x800;
    codegen::emit_instr_P50(r.opcode, r.count > 0 ? &r.op[0] : nullptr, r.count > 1 ? &r.op[1] : nullptr);
  }
  return -1;
}

}  // namespace harness
