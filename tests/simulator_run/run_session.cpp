/*
 * Drives the kernel as a host program would: it writes a program to a temporary file, starts the
 * kernel on it and passes commands in as filled records. What the kernel sends back arrives in two
 * free functions, which find the live Session through one global pointer and store texts, terminal
 * characters and diagnostics in it. Tests then read those fields or query registers and list
 * lines. Because of that pointer and the kernel's own global state, only one Session may exist at
 * a time.
 */
#include "run_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace runtest {

namespace {

// Set before the kernel starts, since start-up already reports diagnostics, and cleared only after
// the kernel has exited.
Session* g_session = nullptr;

intptr_t send(void*, unsigned msg, uintptr_t, intptr_t lparam) {
  Session* s = g_session;
  if (!s) return 0;
  switch (msg) {
    case RIMZ80_MSG_TEXT:
    case RIMZ80_MSG_MESSAGE:
      if (lparam) s->texts += reinterpret_cast<const char*>(lparam);
      return 0;
    case RIMZ80_MSG_CHAR: s->terminal += static_cast<char>(lparam & 0xFF); return 0;
    case RIMZ80_MSG_INPUT: {
      char* buffer = reinterpret_cast<char*>(lparam);
      // With no line queued the buffer is left untouched, and the kernel sees that no input came.
      if (s->input_lines.empty()) return 0;
      std::snprintf(buffer, RIMZ80_INPUT_BUFFER_SIZE, "%s", s->input_lines.front().c_str());
      s->input_lines.pop_front();
      return 0;
    }
    // A count of 2 lets two polls pass and answers 1 from the third on; the count then stays at 0,
    // so the request to stop persists.
    case RIMZ80_MSG_POLL:
      if (s->polls_until_stop < 0) return 0;
      if (s->polls_until_stop == 0) return 1;
      --s->polls_until_stop;
      return 0;
    case RIMZ80_MSG_ASM_MARK: return 0;
    default: return 0;
  }
}

void callback(int, const char* text) {
  if (g_session) g_session->diagnostics.push_back(text ? text : "");
}

rimz80_host_window g_window{send, nullptr};

// The process id keeps test programs running side by side apart, and the counter keeps the
// sessions of one process apart.
std::string scratch(const char* extension) {
  static int counter = 0;
  char name[128];
  std::snprintf(name, sizeof name, "/tmp/run_test_%d_%d.%s", static_cast<int>(getpid()), ++counter,
                extension);
  return name;
}

}  // namespace

Session::Session(const std::string& description, const std::string& extra_words, bool hex) {
  const std::string path = scratch(hex ? "hex" : "d01");
  if (hex) {
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the kernel opens it.
    std::ofstream(path) << description;
  } else {
    const std::vector<uint8_t> bytes = mkd01::build_d01(description);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  g_session = this;
  rimz80::set_main_window_T00(&g_window, callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  const std::string command = extra_words.empty() ? path : path + " " + extra_words;
  rimz80::processCommandLine_M00(command.c_str(), name);
  rimz80::startKernel_M00(name, 1, flags);
  // The file is gone once the start returns, so nothing later in the session can read it again.
  std::remove(path.c_str());
}

Session::~Session() {
  rimz80::exitKernel_M00();
  g_session = nullptr;
}

void Session::command(rimz80_command& record) { rimz80::command_handler_M10(&record); }

void Session::go() {
  rimz80_command c{};
  c.code = 2;
  c.action = 11;
  command(c);
}

void Session::set_break(const char* location, uint32_t skip, uint32_t action) {
  rimz80_command c{};
  c.code = 1;
  c.action = action;
  c.space = 1;
  c.length = 1;
  c.access = 4;
  c.skip_count = skip;
  c.text = location;
  command(c);
}

uint32_t Session::reg(const char* name) {
  uint32_t number = 0, size = 0;
  // An unknown name gives a conspicuous value, so that a misspelt register does not pass for one
  // holding 0.
  if (!rimz80::find_register_M23(name, &number, &size)) return 0xDEADBEEF;
  return rimz80::GetReg_M23(static_cast<int>(number));
}

void Session::set_reg(const char* name, uint32_t value) {
  uint32_t number = 0, size = 0;
  if (rimz80::find_register_M23(name, &number, &size)) rimz80::SetReg_M23(static_cast<int>(number), value);
}

std::string Session::list_line(int ident, int index) {
  const char* line = rimz80::list_line_M40(ident, index);
  // Building a std::string from a null pointer is undefined, and the marker lets tests tell a null
  // line from an empty one.
  return line ? line : "<null>";
}

std::string Session::take_texts() {
  std::string t;
  t.swap(texts);
  return t;
}

std::string fixture(const char* name) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(std::string(Z80_FIXTURES) + "/" + name + ".txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string one_module(const std::string& body) {
  return "header 17 5 124\nt_end\nmodule TEST proc=0x00\nt_aux w:1\n" + body + "\nend\neof\n";
}

}  // namespace runtest
