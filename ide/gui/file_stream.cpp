#include "ide/gui/file_stream.h"

CGiFileStream::CGiFileStream(const CString& path, int mode) : file_(std::make_unique<CFile>()) {
  if (mode != 0 && mode != 1) throw CFileException(CFileException::generic, path);
  file_->Open(path, mode == 0 ? CFile::modeRead : CFile::modeCreate | CFile::modeWrite);
  archive_ = std::make_unique<CArchive>(file_.get(), mode == 0 ? CArchive::load : CArchive::store);
}

CGiFileStream::~CGiFileStream() noexcept(false) {
  // The archive goes first: its last flush still needs the file. Both
  // closes may raise; the members left then remove the unfinished file.
  archive_->Close();
  archive_.reset();
  file_->Close();
}

CGiFileStream& CGiFileStream::ReadCString(CString& text) {
  ReadStreamString(*this, text);
  return *this;
}
