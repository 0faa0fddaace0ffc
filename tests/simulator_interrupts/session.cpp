#include "session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace irqtest {

namespace {

Session* g_session = nullptr;

intptr_t send(void*, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  Session* s = g_session;
  if (!s) return 0;
  if ((msg == RIMZ80_MSG_TEXT || msg == RIMZ80_MSG_MESSAGE) && lparam)
    s->messages.push_back({msg, wparam, reinterpret_cast<const char*>(lparam)});
  if (msg == RIMZ80_MSG_EXIT_ITEM && lparam) {
    const auto* record = reinterpret_cast<const rimz80_command*>(lparam);
    s->exit_items.push_back(*record);
    s->exit_names.push_back(record->text ? record->text : "");
  }
  return 0;
}

void callback(int, const char* text) {
  if (g_session) g_session->diagnostics.push_back(text ? text : "");
}

rimz80_host_window g_window{send, nullptr};

}  // namespace

Session::Session(const std::string& description, const char* name_base) {
  static int counter = 0;
  char directory[128];
  std::snprintf(directory, sizeof directory, "/tmp/irq_test_%d_%d", static_cast<int>(getpid()),
                ++counter);
  ::mkdir(directory, 0700);
  const std::string path_text = std::string(directory) + "/" + name_base + ".d01";
  const char* path = path_text.c_str();
  const std::vector<uint8_t> bytes = mkd01::build_d01(description);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  g_session = this;
  rimz80::set_main_window_T00(&g_window, callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(path, name);
  uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, 1, flags);
  std::remove(path);
  ::rmdir(directory);
}

Session::~Session() { exit(); }

void Session::exit() {
  if (exited_) return;
  exited_ = true;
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

void Session::set_break(const char* location, uint32_t action) {
  rimz80_command c{};
  c.code = 1;
  c.action = action;
  c.space = 1;
  c.length = 1;
  c.access = 4;
  c.skip_count = 1;
  c.text = location;
  command(c);
}

void Session::set_reg(const char* name, uint32_t value) {
  uint32_t number = 0, size = 0;
  if (rimz80::find_register_M23(name, &number, &size))
    rimz80::SetReg_M23(static_cast<int>(number), value);
}

uint32_t Session::reg(const char* name) {
  uint32_t number = 0, size = 0;
  if (!rimz80::find_register_M23(name, &number, &size)) return 0xDEADBEEF;
  return rimz80::GetReg_M23(static_cast<int>(number));
}

std::vector<Message> Session::take_messages() {
  std::vector<Message> m;
  m.swap(messages);
  return m;
}

std::string Session::take_texts() {
  std::string t;
  for (const Message& m : take_messages()) t += m.text;
  return t;
}

std::vector<std::string> Session::interrupt_lines() {
  std::vector<std::string> lines;
  for (int i = 0; const char* line = rimz80::list_line_M40(6, i); ++i) lines.push_back(line);
  return lines;
}

std::string fixture(const char* name) {
  std::ifstream in(std::string(Z80_FIXTURES) + "/" + name + ".txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string one_module(const std::string& body) {
  return "header 17 5 124\nt_end\nmodule TEST proc=0x00\nt_aux w:1\n" + body + "\nend\neof\n";
}

rimz80_command order(const char* vector, uint32_t first, uint32_t interval, uint32_t variance,
                     uint32_t probability) {
  rimz80_command c{};
  c.code = 9;
  c.action = 4;
  c.number = 17;
  c.space = first;
  c.length = interval;
  c.access = variance;
  c.skip_count = probability;
  c.text = vector;
  return c;
}

rimz80_command interrupt_command(uint32_t action, uint32_t kind, uint32_t id) {
  rimz80_command c{};
  c.code = 9;
  c.action = action;
  c.number = kind;
  c.address = id;
  return c;
}

}  // namespace irqtest
