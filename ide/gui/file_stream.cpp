#include "ide/gui/file_stream.h"

CGiFileStream::CGiFileStream(const CString& path, int mode) : file_(std::make_unique<CFile>()) {
  if (mode != 0 && mode != 1) throw CFileException(CFileException::generic, path);
  file_->Open(path, mode == 0 ? CFile::modeRead : CFile::modeCreate | CFile::modeWrite);
  archive_ = std::make_unique<CArchive>(file_.get(), mode == 0 ? CArchive::load : CArchive::store);
}

CGiFileStream::~CGiFileStream() noexcept(false) {
  // The archive goes first: its last flush still needs the file.
  std::unique_ptr<CArchive> archive = std::move(archive_);
  std::unique_ptr<CFile> file = std::move(file_);
  archive.reset();
  file->Close();
}

CGiFileStream& CGiFileStream::ReadCString(CString& text) {
  ReadStreamString(*this, text);
  return *this;
}
