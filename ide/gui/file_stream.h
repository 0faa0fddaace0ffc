// The byte stream on a file, through a buffered archive. Mode 0 reads an
// existing file; mode 1 creates (or truncates) one for writing, which
// appears under its name only when the stream is destroyed after a complete
// write. Any other mode raises CFileException(generic) at construction.
#pragma once

#include <memory>

#include "ide/gui/byte_stream.h"

class MFC_LITE_SHARED CGiFileStream : public CGuByteStream {
 public:
  CGiFileStream(const CString& path, int mode);
  // Writes out what the archive holds; a write error raises from here.
  ~CGiFileStream() noexcept(false) override;

  void PutByte(unsigned char byte) override { archive_->WriteByte(byte); }
  unsigned char GetByte() override { return archive_->ReadByte(); }
  virtual CGiFileStream& ReadCString(CString& text);

  // Bytes left to read, or -1 when unknown (a stream being written).
  long long Remaining() const { return archive_->Remaining(); }

 private:
  std::unique_ptr<CFile> file_;
  std::unique_ptr<CArchive> archive_;
};
