// Host callbacks that record what a tool library sends, for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/tool_host.h"

namespace test_support {

struct SentMessage {
  int kind;
  std::string text, tag, file;
  std::int32_t pos[4];
  bool has_tag, has_file;
};

struct RecordingHost {
  std::vector<SentMessage> messages;
  std::vector<std::string> opened;
  int polls = 0;
  int poll_answer = 0;

  host_callbacks callbacks() {
    return host_callbacks{this, on_message, on_opened, on_poll};
  }

  static void on_message(void* self, int kind, const char* text, const char* tag,
                         const char* file, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                         std::int32_t p4) {
    static_cast<RecordingHost*>(self)->messages.push_back(
        {kind, text ? text : "", tag ? tag : "", file ? file : "", {p1, p2, p3, p4},
         tag != nullptr, file != nullptr});
  }
  static void on_opened(void* self, const char* name) {
    static_cast<RecordingHost*>(self)->opened.emplace_back(name);
  }
  static int on_poll(void* self) {
    auto* host = static_cast<RecordingHost*>(self);
    ++host->polls;
    return host->poll_answer;
  }
};

}  // namespace test_support
