/*
 * Writes a one-line source out as a file, runs the assembler on it and gathers exit status,
 * console text and module snapshots into one Run. The observer is a plain function without
 * context, so it finds its target through a file-level pointer that is set just for the length of
 * a run. The lookups then search the copies in the Run.
 */
#include "passes_harness.h"

#include "test_host.h"

namespace passes_test {
namespace {

std::vector<assembler::ModuleSnapshot>* collected = nullptr;

void keep(const assembler::ModuleSnapshot& module) {
  if (collected != nullptr) collected->push_back(module);
}

// The separator is three characters long, and a further blank stays as the statement's indent: "
// NOP /  END" becomes " NOP" and " END".
std::string lines_of(const std::string& source) {
  std::string text;
  std::size_t at = 0;
  for (;;) {
    std::size_t next = source.find(" / ", at);
    text += source.substr(at, next == std::string::npos ? std::string::npos : next - at);
    text += '\n';
    if (next == std::string::npos) return text;
    at = next + 3;
  }
}

}  // namespace

const assembler::StatementSnapshot* Run::statement(const std::string& text, int module) const {
  if (module >= static_cast<int>(modules.size())) return nullptr;
  for (const auto& s : modules[static_cast<std::size_t>(module)].statements)
    if (s.text == text) return &s;
  return nullptr;
}

// When the name occurs more than once the last one wins; without a match out keeps its old
// contents.
bool Run::label(const std::string& name, assembler::LabelSnapshot* out, int module) const {
  if (module >= static_cast<int>(modules.size())) return false;
  bool found = false;
  for (const auto& s : modules[static_cast<std::size_t>(module)].statements)
    for (const auto& l : s.labels)
      if (l.name == name) {
        *out = l;
        found = true;
      }
  return found;
}

int Run::count(const std::string& text) const {
  int n = 0;
  for (std::size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + 1)) ++n;
  return n;
}

Run assemble(const std::string& source, const std::vector<std::string>& options) {
  assembler_test::install_test_host();
  assembler_test::enter_scratch_directory();
  assembler_test::write_file("t.s01", lines_of(source));
  Run run;
  collected = &run.modules;
  assembler::set_resolve_observer(keep);
  std::vector<std::string> words{"-S"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("t.s01");
  run.status = assembler_test::run_assembler(words);
  // Unhooked before returning, because collected points at a local.
  assembler::set_resolve_observer(nullptr);
  collected = nullptr;
  run.console = assembler_test::test_host().console;
  return run;
}

}  // namespace passes_test
