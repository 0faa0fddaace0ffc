// What the messages of the output phase's record loop read about the module
// being dumped: the module, its dump context and where the current
// relocation expression was read from, so that a range error can replay it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linker {

class OutputFilterM08;
class VordaStackHandler;
class vorda_read_state_M08;
struct dump_context;
struct module_record;
struct stream_M02;

// The stream that held the latest tag met with an empty expression stack:
// the module's input stream, or the program an item record stands for.
struct ExpressionSource {
  const std::uint8_t* memory = nullptr;  // null: the module's input stream
  std::size_t size = 0;
  std::uint64_t position = 0;  // just after that tag
  std::uint8_t tag = 0;
  bool known = false;
};

const module_record* dumped_module();
const dump_context* dumped_context();
const ExpressionSource& dumped_expression_source();

// The undefined-name placeholder: the definition an undefined external's
// name gets once error 46 has reported it.
bool is_undefined_name_placeholder(const void* name);

}  // namespace linker
