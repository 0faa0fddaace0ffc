/*
 * Fixes the byte form of the stream and checks that reading reverses writing. Numbers go out high
 * byte first, and a string is a 32-bit length followed by its characters without a terminator. The
 * tests write to a memory stream, take its bytes and either compare them or build a second stream
 * to read from.
 */
#include "ide/gui/byte_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ide/gui/memory_stream.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes written(const std::function<void(CGuByteStream&)>& write) {
  CGuMemoryStream stream;
  write(stream);
  return stream.Bytes();
}

TEST(GuiByteStream, WireFormIsBigEndianWithLengthPrefixedStrings) {
  const struct {
    const char* what;
    std::function<void(CGuByteStream&)> write;
    Bytes bytes;
  } cases[] = {
      {"int -2", [](CGuByteStream& s) { s.WriteInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"uint", [](CGuByteStream& s) { s.WriteUInt(0x01020304); }, {1, 2, 3, 4}},
      {"long is 32 bits", [](CGuByteStream& s) { s << -2L; }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"ulong keeps 32 bits", [](CGuByteStream& s) { s << 0x1234567890UL; }, {0x34, 0x56, 0x78, 0x90}},
      {"ushort", [](CGuByteStream& s) { s.WriteUShort(0x1234); }, {0x12, 0x34}},
      {"short -1", [](CGuByteStream& s) { s << std::int16_t{-1}; }, {0xFF, 0xFF}},
      {"char", [](CGuByteStream& s) { s << 'A'; }, {0x41}},
      {"string abc", [](CGuByteStream& s) { s.WriteString("abc"); }, {0, 0, 0, 3, 0x61, 0x62, 0x63}},
      {"empty string", [](CGuByteStream& s) { s << ""; }, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.write), c.bytes) << c.what;
}

TEST(GuiByteStream, ReadsBackWhatItWrote) {
  CGuMemoryStream out;
  out.WriteLong(-123456);
  out.WriteInt(77);
  out.WriteShort(-300);
  out.WriteUChar(0xFE);
  out.WriteString("");
  out.WriteString("text");
  CGuMemoryStream in(out.Bytes());
  // Long and int have the same four-byte form, so each is read back here as the other type.
  EXPECT_EQ(in.ReadInt(), -123456);
  long as_long = 0;
  in >> as_long;
  EXPECT_EQ(as_long, 77);
  EXPECT_EQ(in.ReadShort(), -300);
  EXPECT_EQ(in.ReadUChar(), 0xFE);
  // The caller owns the returned array and must free it with delete[], even for an empty string.
  char* empty = in.ReadString();
  EXPECT_STREQ(empty, "");
  delete[] empty;
  CString text;
  ReadStreamString(in, text);
  EXPECT_EQ(text, "text");
  EXPECT_TRUE(in.AtEnd());
}

TEST(GuiByteStream, FalseStringLengthsEndAsEndOfData) {
  const Bytes cases[] = {
      {0xFF, 0xFF, 0xFF, 0xFE},        // negative
      {0x7F, 0xFF, 0xFF, 0xFF, 0x61},  // far beyond the data
      {0x00, 0x00, 0x00, 0x02, 0x61},  // one byte short
      {0x00, 0x00},                    // the length itself cut
  };
  // A length of 0x7FFFFFFF with one byte behind it must end in the archive exception and not in a
  // failed allocation.
  for (const Bytes& bytes : cases) {
    CGuMemoryStream stream(bytes);
    EXPECT_THROW(delete[] stream.ReadString(), CArchiveException);
  }
}

}  // namespace
