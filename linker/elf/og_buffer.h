// Byte sinks of the object-format and ELF writers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OgBuffer {

class Out {
 public:
  virtual ~Out() = default;
  virtual void Put(std::uint8_t byte) = 0;
  // Puts each byte of the span in order; sinks with a faster way override it.
  virtual void Put(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) Put(data[i]);
  }
};

}  // namespace OgBuffer
