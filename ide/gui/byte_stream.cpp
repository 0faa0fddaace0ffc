#include "ide/gui/byte_stream.h"

#include <cstring>
#include <string>

#include "ide/gui/file_stream.h"

CGuByteStream::~CGuByteStream() noexcept(false) = default;

void CGuByteStream::WriteUInt(std::uint32_t value) {
  PutByte(static_cast<unsigned char>(value >> 24));
  PutByte(static_cast<unsigned char>(value >> 16));
  PutByte(static_cast<unsigned char>(value >> 8));
  PutByte(static_cast<unsigned char>(value));
}

void CGuByteStream::WriteInt(std::int32_t value) { WriteUInt(static_cast<std::uint32_t>(value)); }
void CGuByteStream::WriteULong(std::uint32_t value) { WriteUInt(value); }
void CGuByteStream::WriteLong(std::int32_t value) { WriteInt(value); }

void CGuByteStream::WriteUShort(std::uint16_t value) {
  PutByte(static_cast<unsigned char>(value >> 8));
  PutByte(static_cast<unsigned char>(value));
}

void CGuByteStream::WriteShort(std::int16_t value) { WriteUShort(static_cast<std::uint16_t>(value)); }
void CGuByteStream::WriteChar(char value) { PutByte(static_cast<unsigned char>(value)); }
void CGuByteStream::WriteUChar(unsigned char value) { PutByte(value); }

void CGuByteStream::WriteUString(const unsigned char* text) {
  WriteString(reinterpret_cast<const char*>(text));
}

void CGuByteStream::WriteString(const char* text) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  WriteInt(static_cast<std::int32_t>(length));
  for (std::size_t i = 0; i < length; ++i) PutByte(static_cast<unsigned char>(text[i]));
}

char* CGuByteStream::ReadString() {
  const std::int32_t length = ReadInt();
  if (length < 0) throw CArchiveException(CArchiveException::endOfFile);
  const auto count = static_cast<std::size_t>(length);
  if (auto* file = dynamic_cast<CGiFileStream*>(this)) {
    long long left = file->Remaining();
    if (left >= 0 && static_cast<long long>(count) > left) {
      throw CArchiveException(CArchiveException::endOfFile);
    }
  }
  // Gathered first, so that only bytes that really arrived are ever held.
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>(GetByte()));
  char* buffer = new char[count + 1];
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return buffer;
}

unsigned char* CGuByteStream::ReadUString() { return reinterpret_cast<unsigned char*>(ReadString()); }
char CGuByteStream::ReadChar() { return static_cast<char>(GetByte()); }
unsigned char CGuByteStream::ReadUChar() { return GetByte(); }
std::int16_t CGuByteStream::ReadShort() { return static_cast<std::int16_t>(ReadUShort()); }

std::uint16_t CGuByteStream::ReadUShort() {
  std::uint16_t high = GetByte();
  std::uint16_t low = GetByte();
  return static_cast<std::uint16_t>(high << 8 | low);
}

std::int32_t CGuByteStream::ReadLong() { return ReadInt(); }
std::uint32_t CGuByteStream::ReadULong() { return ReadUInt(); }
std::int32_t CGuByteStream::ReadInt() { return static_cast<std::int32_t>(ReadUInt()); }

std::uint32_t CGuByteStream::ReadUInt() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | GetByte();
  return value;
}

CGuByteStream& CGuByteStream::operator<<(std::uint32_t value) { WriteUInt(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(std::int32_t value) { WriteInt(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(unsigned long value) {
  WriteULong(static_cast<std::uint32_t>(value));
  return *this;
}
CGuByteStream& CGuByteStream::operator<<(long value) {
  WriteLong(static_cast<std::int32_t>(value));
  return *this;
}
CGuByteStream& CGuByteStream::operator<<(std::uint16_t value) { WriteUShort(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(std::int16_t value) { WriteShort(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(char value) { WriteChar(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(unsigned char value) { WriteUChar(value); return *this; }
CGuByteStream& CGuByteStream::operator<<(const unsigned char* text) { WriteUString(text); return *this; }
CGuByteStream& CGuByteStream::operator<<(const char* text) { WriteString(text); return *this; }

CGuByteStream& CGuByteStream::operator>>(std::uint32_t& value) { value = ReadUInt(); return *this; }
CGuByteStream& CGuByteStream::operator>>(std::int32_t& value) { value = ReadInt(); return *this; }
CGuByteStream& CGuByteStream::operator>>(unsigned long& value) { value = ReadULong(); return *this; }
CGuByteStream& CGuByteStream::operator>>(long& value) { value = ReadLong(); return *this; }
CGuByteStream& CGuByteStream::operator>>(std::uint16_t& value) { value = ReadUShort(); return *this; }
CGuByteStream& CGuByteStream::operator>>(std::int16_t& value) { value = ReadShort(); return *this; }
CGuByteStream& CGuByteStream::operator>>(unsigned char& value) { value = ReadUChar(); return *this; }
CGuByteStream& CGuByteStream::operator>>(char& value) { value = ReadChar(); return *this; }
CGuByteStream& CGuByteStream::operator>>(unsigned char*& text) { text = ReadUString(); return *this; }
CGuByteStream& CGuByteStream::operator>>(char*& text) { text = ReadString(); return *this; }

CGuByteStream& ReadStreamString(CGuByteStream& stream, CString& text) {
  char* buffer = stream.ReadString();
  text = CString(buffer);
  delete[] buffer;
  return stream;
}
