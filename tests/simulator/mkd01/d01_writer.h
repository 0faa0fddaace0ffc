// Writing a Vorda debug-output file from a line-based description.
//
// Each line is a directive and its fields; '#' starts a comment.
//   version N [TAG:CODE ...]  the format version (default 6) and the length
//                             codes of the t_version tag table; must come
//                             before the header. Version 5 writes no t_version.
//   header D M Y [H MIN S]    the file header ('M', or 0xA5 with a time), then
//                             t_version
//   module NAME [lib] [proc=N] [addr=N]   t_beg_pgm (t_beg_lib)
//   end [bad]                 t_end and the CRC (bad: a wrong one)
//   end_abs ADDRESS [bad]     t_end_abs and the CRC
//   bytes HH ...              code bytes, in t_abs_var records of up to 255
//   eof                       the byte FFh
//   raw HH ...                bytes as they are
//   TAG FIELD ...             any record, by tag name (t_org, t_type, ...) or
//                             number (0x4B)
// Fields: b:N w:N l:N (8, 16, 32 bits), s1:T s2:T s4:T (texts with a length
// of that width), x:HHHH (bytes), n:T (a name inside a type record: a counted
// text up to version 7, above it the index of a t_scoped_name record that the
// writer emits before the record). Texts are bare words or "quoted" with
// \n \0 \" \\ \xHH escapes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkd01 {

struct Options {
  int version = -1;          // overrides the description's version when set
  std::size_t truncate = 0;  // bytes dropped from the end
};

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<uint8_t> build_d01(const std::string& description, const Options& options = {});
std::vector<uint8_t> build_d01_file(const std::string& path, const Options& options = {});
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace mkd01
