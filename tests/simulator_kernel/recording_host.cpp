/*
 * Keeps what the kernel sends to its debugger host in plain vectors, so that a test can look at it
 * afterwards. The window carries a pointer to its own host, whereas the callback has no context
 * argument and reports to whichever host was installed last. An installed host must therefore stay
 * alive and in place while the kernel can still call it. The file helpers at the end are
 * independent of the kernel.
 */
#include "recording_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"

namespace kerneltest {

namespace {
RecordingHost* g_host = nullptr;

bool carries_text(unsigned msg) {
  return msg == RIMZ80_MSG_TEXT || msg == RIMZ80_MSG_MESSAGE || msg == RIMZ80_MSG_SOURCE_FILE;
}
}  // namespace

void RecordingHost::install() {
  g_host = this;
  window_ = {send, this};
  rimz80::set_main_window_T00(&window_, callback);
}

intptr_t RecordingHost::send(void* ctx, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  auto* self = static_cast<RecordingHost*>(ctx);
  std::string text;
  if (carries_text(msg) && lparam) text = reinterpret_cast<const char*>(lparam);
  if (msg == RIMZ80_MSG_PROGRESS && lparam) text = reinterpret_cast<const char*>(lparam);
  // The text is copied during the call, so a test can compare it later whatever the sender does
  // with its buffer; lparam stays a raw number.
  self->sent.push_back({msg, wparam, text, lparam});
  return self->answer ? self->answer(msg, wparam, lparam) : 0;
}

void RecordingHost::callback(int kind, const char* text) {
  if (g_host) g_host->callbacks.push_back({kind, text ? text : ""});
}

std::vector<std::string> RecordingHost::texts(unsigned msg) const {
  std::vector<std::string> out;
  for (const Sent& s : sent)
    if (s.msg == msg) out.push_back(s.text);
  return out;
}

std::vector<uintptr_t> RecordingHost::wparams(unsigned msg) const {
  std::vector<uintptr_t> out;
  for (const Sent& s : sent)
    if (s.msg == msg) out.push_back(s.wparam);
  return out;
}

void fresh_kernel(RecordingHost& host) {
  host.install();
  char name[RIMZ80_PROGRAM_NAME_SIZE];
  rimz80::processCommandLine_M00("", name);
  // Cleared only after the command line has run, so that nothing sent during the set-up shows up
  // in the test's records.
  host.sent.clear();
  host.callbacks.clear();
}

std::string scratch_path(const std::string& name) {
  static std::string dir;
  if (dir.empty()) {
    char templ[] = "/tmp/kerneltestXXXXXX";
    dir = ::mkdtemp(templ);
    // dir exists before this handler is registered, so at exit the handler runs before the string
    // is destroyed and can still read the path.
    std::atexit([] { std::filesystem::remove_all(dir); });
  }
  return dir + "/" + name;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kerneltest
