// The typed binary stream through which option descriptors and values are
// stored. Derived classes supply one byte at a time (PutByte, GetByte); the
// typed operations fix the wire form: numbers big-endian, "long" 32 bits
// wide like int, a string as its 4-byte signed length and its characters.
// The virtual operations stand in the order the IDE's own streams use.
#pragma once

#include <cstdint>

#include "platform/mfc_lite.h"

class MFC_LITE_SHARED CGuByteStream {
 public:
  // A derived stream may raise from its destructor (a last flush).
  virtual ~CGuByteStream() noexcept(false);

  virtual void WriteUInt(std::uint32_t value);
  virtual void WriteInt(std::int32_t value);
  virtual void WriteULong(std::uint32_t value);
  virtual void WriteLong(std::int32_t value);
  virtual void WriteUShort(std::uint16_t value);
  virtual void WriteShort(std::int16_t value);
  virtual void WriteChar(char value);
  virtual void WriteUChar(unsigned char value);
  virtual void WriteUString(const unsigned char* text);
  virtual void WriteString(const char* text);

  // The string reads hand out a buffer of length + 1 bytes made with new[];
  // the caller releases it with delete[]. A stored length below 0, or one
  // beyond what a file stream has left, raises the end-of-data exception
  // (CArchiveException endOfFile) before the buffer is made; on a stream of
  // unknown size the text is gathered as it arrives, so a false length ends
  // at the end of the data, never in a huge allocation.
  virtual char* ReadString();
  virtual unsigned char* ReadUString();
  virtual char ReadChar();
  virtual unsigned char ReadUChar();
  virtual std::int16_t ReadShort();
  virtual std::uint16_t ReadUShort();
  virtual std::int32_t ReadLong();
  virtual std::uint32_t ReadULong();
  virtual std::int32_t ReadInt();
  virtual std::uint32_t ReadUInt();

  virtual CGuByteStream& operator<<(std::uint32_t value);
  virtual CGuByteStream& operator<<(std::int32_t value);
  virtual CGuByteStream& operator<<(unsigned long value);
  virtual CGuByteStream& operator<<(long value);
  virtual CGuByteStream& operator<<(std::uint16_t value);
  virtual CGuByteStream& operator<<(std::int16_t value);
  virtual CGuByteStream& operator<<(char value);
  virtual CGuByteStream& operator<<(unsigned char value);
  virtual CGuByteStream& operator<<(const unsigned char* text);
  virtual CGuByteStream& operator<<(const char* text);

  virtual CGuByteStream& operator>>(std::uint32_t& value);
  virtual CGuByteStream& operator>>(std::int32_t& value);
  virtual CGuByteStream& operator>>(unsigned long& value);
  virtual CGuByteStream& operator>>(long& value);
  virtual CGuByteStream& operator>>(std::uint16_t& value);
  virtual CGuByteStream& operator>>(std::int16_t& value);
  virtual CGuByteStream& operator>>(unsigned char& value);
  virtual CGuByteStream& operator>>(char& value);
  virtual CGuByteStream& operator>>(unsigned char*& text);
  virtual CGuByteStream& operator>>(char*& text);

  virtual void PutByte(unsigned char byte) = 0;
  virtual unsigned char GetByte() = 0;
};

// Reads a stored string into text.
CGuByteStream& ReadStreamString(CGuByteStream& stream, CString& text);
