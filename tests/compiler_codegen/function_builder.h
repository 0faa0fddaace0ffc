// A function for the code generator's tests: its entry facts, variable
// list and CVM statements, compiled through the driver like the back-end
// pass does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/front_end.h"

namespace codegen_test {

// Builds the input of the code generator in memory: function facts, a variable list and a list of
// CVM statements with operand trees. Parameters and locals come first, then enter, the statements
// and finish, because enter hands over the variable array as it stands. The CVM nodes keep plain
// pointers into this object, so it must stay in place and outlive the compile.
struct TestFunction {
  codegen::FunctionFacts facts = {};
  std::vector<codegen::FunctionVariable> vars;
  harness::CvmList cvms;
  // Held through pointers so that growing the vector does not move an object the trees refer to.
  std::vector<std::unique_ptr<harness::FakeAm>> ams;
  std::vector<std::unique_ptr<codegen::AddressRecord>> records;
  int32_t local_offset = 0;

  explicit TestFunction(int16_t result_parst = 0) {
    facts.name = "f";
    facts.attr = 0x210;
    facts.result_parst = result_parst;
    facts.return_count = 1;
  }
  harness::FakeAm* object(const std::string& name, int16_t parst, uint32_t bytes, int32_t value) {
    ams.push_back(std::make_unique<harness::FakeAm>());
    harness::FakeAm* am = ams.back().get();
    am->name = name;
    am->object.parst = parst;
    am->object.byte_size = bytes;
    am->object.kind = 1;
    am->object.value = value;
    return am;
  }
  int32_t param_offset = -2;
  // Offset words run down from -2, two bytes or the parameter's size apart.
  harness::FakeAm* param(int16_t parst) {
    const int bits = codegen::parst_size_bits(parst);
    const int32_t offset = param_offset;
    // The step applies to the next parameter: a long followed by an int gets -2 and -6. A char
    // still takes two bytes.
    param_offset -= bits > 16 ? 4 : 2;
    harness::FakeAm* am = object("p" + std::to_string(vars.size()), parst, static_cast<uint32_t>(bits / 8), offset);
    vars.push_back({am, offset, 1, parst});
    facts.has_params = 1;
    return am;
  }
  harness::FakeAm* local(int16_t parst, uint32_t bytes) {
    // Locals are numbered upwards from 100000000 without padding, so after one of 4 bytes the next
    // is 100000004.
    const int32_t offset = 100000000 + local_offset;
    local_offset += static_cast<int32_t>(bytes);
    facts.frame_size = local_offset;
    harness::FakeAm* am = object("l" + std::to_string(vars.size()), parst, bytes, offset);
    am->object.kind = 0;
    vars.push_back({am, offset, 0, parst});
    return am;
  }
  harness::FakeAm* global(const std::string& name, int16_t parst, uint32_t bytes) {
    // A global is not entered in vars and adds nothing to the frame size.
    harness::FakeAm* am = harness::symbol(name);
    am->object.parst = parst;
    am->object.byte_size = bytes;
    am->object.kind = 1;
    return am;
  }
  void enter() {
    // A variable added after this could move the array and would be missing from the count.
    facts.vars = vars.data();
    facts.var_count = static_cast<int32_t>(vars.size());
    codegen::set_cvm_pointer(cvms.add(-144), &facts);
  }
  // Operand trees.
  codegen::Cvm* constant(int16_t parst, int64_t value) {
    // Made as a tree node, outside the statement list, until a statement takes it as an operand.
    codegen::Cvm* c = cvms.tree(-178);
    c->parst = parst;
    c->value = static_cast<intptr_t>(value);
    return c;
  }
  codegen::Cvm* address(int32_t op, harness::FakeAm* am, int16_t parst = 16) {
    records.push_back(std::make_unique<codegen::AddressRecord>());
    records.back()->am = reinterpret_cast<compiler::Am*>(am);
    records.back()->load_count = 1;
    codegen::Cvm* c = cvms.tree(op);
    c->parst = parst;
    codegen::set_cvm_pointer(c, records.back().get());
    return c;
  }
  codegen::Cvm* read(int32_t op, harness::FakeAm* am, int16_t parst) {
    // The load carries the type of the value, while the address below it keeps its default parst.
    codegen::Cvm* c = cvms.tree(-193, address(op, am));
    c->parst = parst;
    return c;
  }
  // Statements of the function's list.
  codegen::Cvm* statement(int32_t op, codegen::Cvm* left = nullptr, codegen::Cvm* right = nullptr, int16_t parst = 0) {
    codegen::Cvm* c = cvms.add(op);
    c->left = left;
    c->right = right;
    c->parst = parst;
    // Operands need the link back to their statement as well as the link down.
    if (left) left->prev = c;
    if (right) right->prev = c;
    return c;
  }
  void returns(codegen::Cvm* value, int16_t parst) { statement(-189, value, nullptr, parst); }
  // Must come last, since callers pass cvms.last() as the end of the function.
  void finish() {
    statement(-145);
    statement(-146);
  }
};

// The lines of the function's code, without the function-name line.
inline std::string code_text() {
  // Lines with a label are dropped, so local labels vanish along with the name.
  std::string s;
  for (const auto& l : harness::recorder().lines)
    if (l.label.empty()) s += l.text + "\n";
  return s;
}

}  // namespace codegen_test
