#include "tests/simulator/kernel_start/kernel_start.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace kernel_start {

namespace {

std::string scratch_path(const std::string& stem, const char* suffix) {
  return "/tmp/" + stem + "_" + std::to_string(static_cast<int>(getpid())) + suffix;
}

void start_on_path(const std::string& path, const rimz80_host_window& window,
                   rimz80_diagnostics_callback callback) {
  rimz80::set_main_window_T00(&window, callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(path.c_str(), name);
  uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, 1, flags);
  std::remove(path.c_str());
}

}  // namespace

std::string fixture_text(const std::string& dir, const std::string& name) {
  std::ifstream in(dir + "/" + name + ".txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void start_on_file(const std::string& contents, const std::string& stem, const char* suffix,
                   const rimz80_host_window& window, rimz80_diagnostics_callback callback) {
  const std::string path = scratch_path(stem, suffix);
  std::ofstream(path, std::ios::binary) << contents;
  start_on_path(path, window, callback);
}

void start_on_d01(const std::string& description, const std::string& stem,
                  const rimz80_host_window& window, rimz80_diagnostics_callback callback) {
  const std::string path = scratch_path(stem, ".d01");
  mkd01::write_file(path, mkd01::build_d01(description, {}));
  start_on_path(path, window, callback);
}

}  // namespace kernel_start
