// The driver as the debugger host loads it: its exports, found with dlsym,
// and the window messages it sends.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "simulator/engine/kernel/rimz80_host.h"

namespace {

struct Message {
  unsigned msg;
  uintptr_t wparam;
  std::string text;
};

// A plain function pointer carries no test object here, so the recorders write to file-level
// vectors. They outlive each test, which is why session() clears both before it starts.
std::vector<Message> g_messages;
std::vector<std::string> g_callbacks;

// lparam is read as a C string only for the two text messages and only when it is not null. For
// other messages it may hold something that is not a pointer to text, so their text stays empty.
// An ASM_MARK message is answered with its own wparam, all others with 0.
intptr_t record_message(void*, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  std::string text;
  if ((msg == RIMZ80_MSG_TEXT || msg == RIMZ80_MSG_MESSAGE) && lparam)
    text = reinterpret_cast<const char*>(lparam);
  g_messages.push_back({msg, wparam, text});
  return msg == RIMZ80_MSG_ASM_MARK ? static_cast<intptr_t>(wparam) : 0;
}

void record_callback(int kind, const char* text) {
  g_callbacks.push_back(std::to_string(kind) + ":" + text);
}

template <class F>
F symbol(void* handle, const char* name) {
  // dlsym gives null for a name the library does not export. The cast keeps that null, and the
  // ASSERT_TRUE at the end of SetUp turns it into a failure before any call is made through it.
  return reinterpret_cast<F>(::dlsym(handle, name));
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW binds the driver's undefined functions at once, so an unresolved one fails here
    // with a dlerror text and not in the middle of a session. RTLD_LOCAL keeps its symbols out of
    // the lookup for libraries loaded later.
    handle = ::dlopen(RIMZ80_DRIVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    set_window = symbol<SetMainWindowHandle_T00_fn>(handle, "SetMainWindowHandle_T00");
    process = symbol<processCommandLine_M00_fn>(handle, "processCommandLine_M00");
    start = symbol<startKernel_M00_fn>(handle, "startKernel_M00");
    command = symbol<command_handler_M10_fn>(handle, "command_handler_M10");
    exit_kernel = symbol<exitKernel_M00_fn>(handle, "exitKernel_M00");
    version = symbol<GetKernelVersion_M00_fn>(handle, "GetKernelVersion_M00");
    ASSERT_TRUE(set_window && process && start && command && exit_kernel && version);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when handle may still be null.
    if (handle) ::dlclose(handle);
  }

  // One session: start-up on a small program, the two commands, shut-down.
  std::vector<Message> session() {
    g_messages.clear();
    g_callbacks.clear();
    rimz80_host_window window{record_message, nullptr};
    EXPECT_GT(set_window(&window, record_callback), 0);
    // The process number in the name keeps test processes that run at the same time from writing
    // and removing each other's program.
    const std::string program = ::testing::TempDir() + "driver_test_" + std::to_string(getpid()) + ".hex";
    std::FILE* f = std::fopen(program.c_str(), "w");
    // One data record puts 3E 05 at address 0, and the end record follows. The checksum BB is
    // 0x100 - (0x02 + 0x3E + 0x05). These two bytes are the "2 bytes loaded" that the first test
    // expects.
    std::fputs(":020000003E05BB\n:00000001FF\n", f);
    std::fclose(f);
    char name[RIMZ80_PROGRAM_NAME_SIZE];
    EXPECT_EQ(process(program.c_str(), name), 1);
    uint32_t flags[8] = {};
    EXPECT_EQ(start(name, 1, flags), 0);
    // A zeroed record has code 0, which gives the "Command number 0 not implemented yet" text.
    rimz80_command none{};
    command(&none);
    rimz80_command log{};
    log.code = 10;
    log.action = 23;
    // The directory does not exist, so opening the log has to fail. The name has no extension, and
    // the error text shows it with .log added.
    log.text = "/nonexistent/x";
    command(&log);
    exit_kernel();
    // Shut-down is called twice on purpose: a repeated call must do no harm, and any message it
    // sent would be recorded like the others.
    exit_kernel();
    std::remove(program.c_str());
    // Returned as a copy, so a caller can keep the result of one session while the next one clears
    // g_messages.
    return g_messages;
  }

  // The pointers below lead into the loaded library and are valid only until TearDown closes this
  // handle.
  void* handle = nullptr;
  SetMainWindowHandle_T00_fn set_window = nullptr;
  processCommandLine_M00_fn process = nullptr;
  startKernel_M00_fn start = nullptr;
  command_handler_M10_fn command = nullptr;
  exitKernel_M00_fn exit_kernel = nullptr;
  GetKernelVersion_M00_fn version = nullptr;
};

TEST_F(Driver, CommandsReachTheHostAsWindowMessages) {
  const std::vector<Message> messages = session();
  EXPECT_TRUE(g_callbacks.empty());
  std::vector<std::string> texts, numbered;
  std::vector<uintptr_t> numbered_wparams;
  bool started = false;
  for (const Message& m : messages) {
    if (m.msg == RIMZ80_MSG_TEXT) texts.push_back(m.text);
    if (m.msg == RIMZ80_MSG_MESSAGE) {
      numbered.push_back(m.text);
      numbered_wparams.push_back(m.wparam);
    }
    if (m.msg == RIMZ80_MSG_STARTED) started = true;
  }
  EXPECT_TRUE(started);
  // Stops the test before texts[0] to texts[3] are indexed. Later texts are allowed, so only the
  // first four and their order are fixed.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Download completed, 2 bytes loaded\n");
  EXPECT_EQ(texts[1], "Warning[16]: Only assembler level debugging available\n");
  EXPECT_EQ(texts[2], "Warning[12]: Exit label missing\n");
  EXPECT_EQ(texts[3], "Command number 0 not implemented yet\n");
  EXPECT_EQ(numbered, std::vector<std::string>{"Error[1]: Unable to open file \"/nonexistent/x.log\"\n"});
  EXPECT_EQ(numbered_wparams, std::vector<uintptr_t>{256});
  EXPECT_EQ(version(), 5);
}

// The library is loaded once in SetUp and stays loaded between the two sessions, so its static
// data survives the first shut-down. Anything that start-up fails to reset shows as a different
// count, wparam or text.
TEST_F(Driver, ASecondSessionInTheSameProcessRepeatsTheFirst) {
  const std::vector<Message> first = session();
  const std::vector<Message> second = session();
  // Must be an assertion, because the loop indexes both vectors with the size of the first.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].msg, second[i].msg) << i;
    EXPECT_EQ(first[i].wparam, second[i].wparam) << i;
    EXPECT_EQ(first[i].text, second[i].text) << i;
  }
}

}  // namespace
