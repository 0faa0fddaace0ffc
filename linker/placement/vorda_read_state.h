// The read state of one module in the output phase: the module's numeric
// expression stack together with what the expression machine keeps beside
// it (format version, range-check counter, where the current expression
// started, the contexts the code-byte writers take). Trial evaluations work
// on copies.
#pragma once

#include <cstdint>

#include "linker/placement/stack_m10.h"

namespace linker {

class OutputFilterM08;
struct stream_M02;
// The two contexts the code-byte writers of the output phase take; the
// expression machine only hands them on.
struct dump_statement_info;
struct dump_context;

// Where the current expression began, so that a message can replay it.
struct ExpressionStart {
  std::uint64_t position = 0;  // stream offset just after the first tag
  std::uint16_t checksum = 0;  // the stream's running checksum there
  std::uint8_t tag = 0;
};

struct VordaReadFields {
  std::int32_t format_version = 0;  // index operands are varints from 10 on
  std::uint32_t check_counter = 0;  // range checks met in this expression
  ExpressionStart start;
  // Clear whenever the start of an expression may be recorded.
  bool start_locked = false;
  OutputFilterM08* filter = nullptr;
  std::uint64_t last_position = 0;
  dump_statement_info* statement_info = nullptr;
  dump_context* module_context = nullptr;
};

class vorda_read_state_M08 : public stack_M10 {
 public:
  vorda_read_state_M08() = default;
  vorda_read_state_M08(const vorda_read_state_M08&) = default;
  vorda_read_state_M08& operator=(const vorda_read_state_M08&) = default;
  vorda_read_state_M08(vorda_read_state_M08&&) = default;
  vorda_read_state_M08& operator=(vorda_read_state_M08&&) = default;
  ~vorda_read_state_M08() override = default;

  // When the value stack is empty and the start is not locked: records the
  // position after the tag, the running checksum and the tag, and starts
  // counting range checks from 0.
  void RecordExpressionStart(stream_M02& stream, std::uint8_t tag);

  // Index operands: 16-bit below format version 10, varints from 10.
  bool WideIndexes() const { return fields.format_version >= 10; }

  VordaReadFields fields;
};

// Sets up a stack for one module's expressions with the given filter.
void make_dump_stack(vorda_read_state_M08& stack, OutputFilterM08* filter,
                     std::uint64_t stream_position, dump_statement_info* statement_info);
// Makes stack a copy of other's evaluation state (fields, flags, last
// position) with an empty value stack and no statement information.
void copy_dump_stack(vorda_read_state_M08& stack, const vorda_read_state_M08& other);
// Releases the value stack and its storage.
void destroy_dump_stack(vorda_read_state_M08& stack);

}  // namespace linker
