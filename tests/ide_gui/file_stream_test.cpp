/*
 * Tests a stream that writes a file in mode 1 and reads it in mode 0. The written data appears
 * under its final name when the stream is destroyed, so the tests close an inner block before they
 * look at the file. If an exception destroys the stream, the old file stays as it was.
 */
#include "ide/gui/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tests/ide_gui/scratch.h"

namespace {

std::uintmax_t size_of(const std::string& path) { return std::filesystem::file_size(path); }

TEST(GuiFileStream, WritesExactlyTheBytesPut) {
  ScratchDirectory dir;
  const std::string name = dir / "three.bin";
  {
    CGiFileStream stream(CString(name), 1);
    stream.PutByte(1);
    stream.PutByte(2);
    stream.PutByte(3);
    // Not under its name before the stream is done.
    EXPECT_FALSE(std::filesystem::exists(name));
  }
  EXPECT_EQ(size_of(name), 3u);
  // A single entry means that no temporary file stays behind next to the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(GuiFileStream, RoundTripsAcrossArchiveBuffers) {
  ScratchDirectory dir;
  const std::string name = dir / "big.bin";
  const std::string text(10000, 'x');
  {
    CGiFileStream stream(CString(name), 1);
    // Together with the string this makes 12000 + 4 + 10000 = 22004 bytes, and no value may be
    // damaged where one buffer ends and the next begins.
    for (int i = 0; i < 3000; ++i) stream.WriteInt(i);
    stream.WriteString(text.c_str());
  }
  CGiFileStream stream(CString(name), 0);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(stream.ReadInt(), i);
  CString back;
  stream.ReadCString(back);
  EXPECT_EQ(back.str(), text);
  EXPECT_THROW(stream.GetByte(), CArchiveException);
}

TEST(GuiFileStream, StringLongerThanTheFileIsRefusedBeforeReading) {
  ScratchDirectory dir;
  const std::string name = dir / "cut.bin";
  // The prefix claims 0x1000 = 4096 characters, but three follow. The size 7 must be given because
  // the data begins with zero bytes, and the literal is split because a, b and c would be read as
  // hex digits of the last escape.
  std::ofstream(name, std::ios::binary) << std::string("\x00\x00\x10\x00" "abc", 7);
  CGiFileStream stream(CString(name), 0);
  EXPECT_THROW(delete[] stream.ReadString(), CArchiveException);
  // Nothing of the text was taken: the refusal came before the reads.
  EXPECT_EQ(stream.ReadChar(), 'a');
}

TEST(GuiFileStream, OpenFailuresAndOtherModesRaiseFileExceptions) {
  ScratchDirectory dir;
  EXPECT_THROW(CGiFileStream(CString(dir / "missing.bin"), 0), CFileException);
  EXPECT_THROW(CGiFileStream(CString(dir / "no/such/dir/x.bin"), 1), CFileException);
  EXPECT_THROW(CGiFileStream(CString(dir / "x.bin"), 2), CFileException);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bin"));
}

TEST(GuiFileStream, WriteAbandonedByAnExceptionLeavesNoFile) {
  ScratchDirectory dir;
  const std::string name = dir / "half.bin";
  // The temporary closes at the end of this statement, so "old" is on disk before the stream
  // opens.
  std::ofstream(name) << "old";
  try {
    CGiFileStream stream(CString(name), 1);
    stream.WriteInt(1);
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  std::ifstream kept(name);
  std::string contents((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(contents, "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
