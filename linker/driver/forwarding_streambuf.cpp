#include "linker/driver/forwarding_streambuf.h"

namespace linker {

GeForwardingStreambuf::GeForwardingStreambuf(std::ios& stream)
    : stream_(stream), previous_(stream.rdbuf()) {
  std::ios::iostate state = stream.rdstate();
  stream.rdbuf(this);
  stream.clear(state);
}

GeForwardingStreambuf::~GeForwardingStreambuf() {
  std::ios::iostate state = stream_.rdstate();
  stream_.rdbuf(previous_);
  stream_.clear(previous_ == nullptr ? state | std::ios::badbit : state);
}

GeForwardingStreambuf::int_type GeForwardingStreambuf::overflow(int_type c) {
  if (previous_ == nullptr) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  return previous_->sputc(traits_type::to_char_type(c));
}

std::streamsize GeForwardingStreambuf::xsputn(const char* s, std::streamsize n) {
  return previous_ == nullptr ? 0 : previous_->sputn(s, n);
}

GeForwardingStreambuf::int_type GeForwardingStreambuf::underflow() {
  return previous_ == nullptr ? traits_type::eof() : previous_->sgetc();
}

GeForwardingStreambuf::int_type GeForwardingStreambuf::uflow() {
  return previous_ == nullptr ? traits_type::eof() : previous_->sbumpc();
}

int GeForwardingStreambuf::sync() { return previous_ == nullptr ? -1 : previous_->pubsync(); }

std::string fresh_stream_text(const GeFresh_ostrstream& stream) { return stream.str(); }

}  // namespace linker
