// Byte sinks and run capture for the format writer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "linker/elf/og_buffer.h"
#include "linker/output/output_image.h"
#include "tests/linker_driver/run_capture.h"

namespace formats_test {

class StringSink : public OgBuffer::Out {
 public:
  void Put(std::uint8_t byte) override { text += static_cast<char>(byte); }
  std::string text;
};

// The linker's run capture, as the driver tests use it.
using linker_test::capture;
using linker_test::Captured;
using linker_test::LinkerRunTest;
using linker_test::RunEnded;
using linker_test::throw_run_ended;

inline void put(linker::OutputImage& image, std::uint64_t address,
                const std::vector<std::uint8_t>& bytes, const char* segment = "CODE",
                linker::VoArea area = {}) {
  image.Put(area, address, bytes.data(), bytes.size(), segment);
}

// JP 0100h; CALL 1234h, placed at 0x100.
inline const std::vector<std::uint8_t> kProgram = {0xC3, 0x00, 0x01, 0xCD, 0x34, 0x12};

}  // namespace formats_test
