// Readers of the type and name records of an object module into the
// module's type table. Every read goes through the in_TAN operations, so
// the readers work the same on any byte stream.
#pragma once

#include <cstdint>
#include <string>

#include "linker/input/type_model.h"

namespace linker {

struct stream_M02;

struct in_TAN {
  std::uint8_t (*read_byte)(void* user) = nullptr;
  void (*read_bytes)(void* user, std::uint8_t* buffer, std::size_t n) = nullptr;
  void (*skip)(void* user, std::size_t n) = nullptr;
  // n bytes as a text, interned.
  const char* (*read_text)(void* user, std::size_t n) = nullptr;
  void* user = nullptr;
};
in_TAN stream_in_TAN(stream_M02& stream);

type_record* read_type_record(in_TAN& in, module_types& types);
scoped_name* read_scoped_name(in_TAN& in, module_types& types);
// Returns the code; the size byte (without the char flag) goes to size.
std::uint8_t read_size_type(in_TAN& in, module_types& types, std::uint8_t& size);
void read_mem_info(in_TAN& in, module_types& types);
void read_attr_name(in_TAN& in, module_types& types);
void read_def_ptr_types(in_TAN& in, bool memory_indexes, type_env& env, std::uint8_t (&bytes)[5]);

// The per-module special namespace text ("<unnamed namespace 3 (m.c)>").
const char* special_namespace_text(module_types& types, bool internal);

}  // namespace linker
