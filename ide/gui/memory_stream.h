// A byte stream over memory: what a host uses to keep records in a larger
// file of its own, and what tests read and write. Reading past the end
// raises the end-of-data exception (CArchiveException endOfFile).
#pragma once

#include <cstddef>
#include <vector>

#include "ide/gui/byte_stream.h"

class MFC_LITE_SHARED CGuMemoryStream : public CGuByteStream {
 public:
  CGuMemoryStream() = default;
  explicit CGuMemoryStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  CGuMemoryStream(const unsigned char* data, std::size_t size) : bytes_(data, data + size) {}

  void PutByte(unsigned char byte) override { bytes_.push_back(byte); }
  unsigned char GetByte() override {
    if (next_ == bytes_.size()) throw CArchiveException(CArchiveException::endOfFile);
    return bytes_[next_++];
  }

  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  std::size_t Position() const { return next_; }
  bool AtEnd() const { return next_ == bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
  std::size_t next_ = 0;
};
