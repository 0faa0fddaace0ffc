// Text-mode input: a stream that drops a carriage return standing right
// before a line feed, so getc and fread both see LF line ends.
#pragma once

#include <cstdio>

namespace platform {

// Opens name for reading in text mode; null (errno set) when it cannot be
// opened or is a directory (which opens but never reads). Close with fclose. Seeking to an absolute position, or to the
// current one, works on the filtered bytes.
std::FILE* open_text_file(const char* name);

// Opens name for reading as it is, in a read mode of fopen ("rb"); a
// directory is refused like in open_text_file.
std::FILE* open_input_file(const char* name, const char* mode = "rb");

// Wraps an already open stream (which the result then owns).
std::FILE* text_filter(std::FILE* raw);

}  // namespace platform
