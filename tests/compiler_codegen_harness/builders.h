// Builders for the code generator's tests: CVM lists with their labels, and
// flow graphs from instruction lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "fake_front_end.h"

namespace harness {

// A module's CVM list, linked in order; records live as long as the list.
class CvmList {
 public:
  // `value` is the record's datum (a constant, a restart register).
  codegen::Cvm* add(int32_t op, intptr_t value = 0);
  codegen::Cvm* label(FakeAm* am);
  // An operand subtree record (not in the module list): its parent is set
  // as `prev` of its operands; `aux` is its second number (a step, an offset).
  codegen::Cvm* tree(int32_t op, codegen::Cvm* left = nullptr, codegen::Cvm* right = nullptr, int32_t aux = 0);
  // A call's argument list, given in source order: linked last argument
  // first through `next`; gives its head.
  codegen::Cvm* arguments(const std::vector<codegen::Cvm*>& in_source_order);
  codegen::Cvm* first() { return records_.empty() ? nullptr : &records_.front(); }
  codegen::Cvm* last() { return records_.empty() ? nullptr : &records_.back(); }

 private:
  std::deque<codegen::Cvm> records_;
  std::deque<codegen::Cvm> operands_;
};

// Appends the lines ("NAME:" labels and instructions) to the graph through
// instruction building; labels are made local for names defined in the
// lines. Gives the index of an unreadable line, or -1.
int append_lines(codegen::FlowGraph* graph, const std::vector<std::string>& lines);

}  // namespace harness
