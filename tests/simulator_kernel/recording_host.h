// A recording debugger host for the kernel's unit tests: every window
// message and callback text, with answers the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulator/engine/kernel/rimz80_host.h"

namespace kerneltest {

struct Sent {
  unsigned msg;
  uintptr_t wparam;
  std::string text;  // for the text messages
  intptr_t lparam;
};

struct Callback {
  int kind;
  std::string text;
};

class RecordingHost {
 public:
  // Resets the kernel and installs this host's window and callback.
  void install();

  std::vector<Sent> sent;
  std::vector<Callback> callbacks;
  std::function<intptr_t(unsigned, uintptr_t, intptr_t)> answer;  // optional

  std::vector<std::string> texts(unsigned msg) const;
  std::vector<uintptr_t> wparams(unsigned msg) const;

 private:
  static intptr_t send(void* ctx, unsigned msg, uintptr_t wparam, intptr_t lparam);
  static void callback(int kind, const char* text);
  rimz80_host_window window_{};
};

// The kernel's state as after processCommandLine_M00 of an empty command.
void fresh_kernel(RecordingHost& host);

// A file in a fresh directory of the test's own.
std::string scratch_path(const std::string& name);
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace kerneltest
