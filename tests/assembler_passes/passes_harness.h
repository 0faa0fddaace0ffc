// Runs the assembler in-process on a source text and keeps what the
// offset passes left of every module.
#pragma once

#include <string>
#include <vector>

#include "assembler/passes_seam.h"

namespace passes_test {

struct Run {
  int status = 0;
  std::string console;
  std::vector<assembler::ModuleSnapshot> modules;

  // The statements of the first module whose source text is `text`.
  const assembler::StatementSnapshot* statement(const std::string& text, int module = 0) const;
  // The value of a label defined by a statement of the module.
  bool label(const std::string& name, assembler::LabelSnapshot* out, int module = 0) const;
  int count(const std::string& text) const;
};

// " / " separates lines; options come before the source name.
Run assemble(const std::string& source, const std::vector<std::string>& options = {});

}  // namespace passes_test
