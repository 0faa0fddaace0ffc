// A byte sink over an open output file. Write failures are left in the
// file's error state, where the check at the end of the output finds them.
#pragma once

#include <cstdio>

#include "linker/elf/og_buffer.h"

namespace linker {

class FileByteSink : public OgBuffer::Out {
 public:
  explicit FileByteSink(std::FILE* file) : file_(file) {}
  void Put(std::uint8_t byte) override { std::fputc(byte, file_); }
  void Put(const std::uint8_t* data, std::size_t size) override {
    if (size > 0) std::fwrite(data, 1, size, file_);
  }

 private:
  std::FILE* file_;
};

}  // namespace linker
