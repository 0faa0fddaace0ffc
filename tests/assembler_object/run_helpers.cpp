#include "run_helpers.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/scratch/scratch_directory.h"

namespace object_test {

Run assemble(const std::vector<std::string>& lines, const std::string& options) {
  Run run;
  run.dir = test_support::make_scratch_directory("qelz80_object");
  {
    std::ofstream source(run.dir + "/t.s01", std::ios::binary);
    for (const std::string& line : lines) source << line << '\n';
  }
  const std::string command = "cd '" + run.dir + "' && SOURCE_DATE_EPOCH=660000000 '" QELZ80_PROGRAM "' " +
                              options + " t.s01 > console.txt 2>&1";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.console = test_support::read_file(run.dir + "/console.txt");
  return run;
}

r01::File object_of(const Run& run, const char* name) { return r01::read_r01_file(run.dir + "/" + name); }

std::vector<std::string> record_lines(const r01::File& file) {
  std::vector<std::string> lines;
  if (file.modules.empty()) return lines;
  for (const r01::Record& r : file.modules.front().records) lines.push_back(r01::hex(r.bytes));
  return lines;
}

bool contains_line(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

}  // namespace object_test
