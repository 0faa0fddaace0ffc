// Text-mode input: a stream that drops a carriage return standing right
// before a line feed, so getc and fread both see LF line ends.
#pragma once

#include <cstdio>

namespace platform {

// Opens name for reading in text mode; null (errno set) when it cannot be
// opened. Close with fclose. Seeking to an absolute position, or to the
// current one, works on the filtered bytes.
std::FILE* open_text_file(const char* name);

// Wraps an already open stream (which the result then owns).
std::FILE* text_filter(std::FILE* raw);

}  // namespace platform
