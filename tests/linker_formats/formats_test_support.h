// Byte sinks and run capture for the format writer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"
#include "linker/elf/og_buffer.h"
#include "linker/output/output_image.h"

namespace formats_test {

class StringSink : public OgBuffer::Out {
 public:
  void Put(std::uint8_t byte) override { text += static_cast<char>(byte); }
  std::string text;
};

struct RunEnded {
  int status;
};

inline void throw_run_ended(int status) { throw RunEnded{status}; }

struct Captured {
  std::string output;  // standard output: the messages
  int status = -1;     // -1: the run went on
};

inline Captured capture(const std::function<void()>& body) {
  Captured result;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  try {
    body();
  } catch (const RunEnded& end) {
    result.status = end.status;
  }
  std::fflush(stdout);
  result.output = testing::internal::GetCapturedStdout();
  return result;
}

class LinkerRunTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::reset_run_state();
    linker::set_fatal_exit_hook(throw_run_ended);
  }
  void TearDown() override { linker::set_fatal_exit_hook(nullptr); }
};

inline void put(linker::OutputImage& image, std::uint64_t address,
                const std::vector<std::uint8_t>& bytes, const char* segment = "CODE",
                linker::VoArea area = {}) {
  image.Put(area, address, bytes.data(), bytes.size(), segment);
}

// JP 0100h; CALL 1234h, placed at 0x100.
inline const std::vector<std::uint8_t> kProgram = {0xC3, 0x00, 0x01, 0xCD, 0x34, 0x12};

}  // namespace formats_test
