#include "run_helpers.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace object_test {

Run assemble(const std::vector<std::string>& lines, const std::string& options) {
  static int counter = 0;
  Run run;
  run.dir = (std::filesystem::temp_directory_path() /
             ("qelz80_object_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                .string();
  std::filesystem::remove_all(run.dir);
  std::filesystem::create_directories(run.dir);
  {
    std::ofstream source(run.dir + "/t.s01", std::ios::binary);
    for (const std::string& line : lines) source << line << '\n';
  }
  const std::string command = "cd '" + run.dir + "' && SOURCE_DATE_EPOCH=660000000 '" QELZ80_PROGRAM "' " +
                              options + " t.s01 > console.txt 2>&1";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.console = read_text(run.dir + "/console.txt");
  return run;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
