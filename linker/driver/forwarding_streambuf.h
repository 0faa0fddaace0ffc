// Stream buffers that put themselves in front of a stream's own buffer and
// pass every character straight through to it; taken away again, they give
// the stream its buffer back.
#pragma once

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>

namespace linker {

class GeForwardingStreambuf : public std::streambuf {
 public:
  // Installs itself as the stream's buffer; the stream's state stays.
  explicit GeForwardingStreambuf(std::ios& stream);
  // Gives the stream its previous buffer back (bad bit when that was null).
  ~GeForwardingStreambuf() override;
  GeForwardingStreambuf(const GeForwardingStreambuf&) = delete;
  GeForwardingStreambuf& operator=(const GeForwardingStreambuf&) = delete;

  std::streambuf* previous() const { return previous_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int_type underflow() override;
  int_type uflow() override;
  int sync() override;

 private:
  std::ios& stream_;
  std::streambuf* previous_;
};

class GeFreshBuf : public GeForwardingStreambuf {
 public:
  using GeForwardingStreambuf::GeForwardingStreambuf;
};

// A string output stream whose text passes through a GeFreshBuf.
class GeFresh_ostrstream : public std::ostringstream {
 public:
  GeFresh_ostrstream() : fresh_(*this) {}

 private:
  GeFreshBuf fresh_;
};

// The text a GeFresh_ostrstream has collected so far.
std::string fresh_stream_text(const GeFresh_ostrstream& stream);

}  // namespace linker
