#include "linker/placement/vorda_read_state.h"

#include "linker/driver/byte_stream.h"

namespace linker {

void vorda_read_state_M08::RecordExpressionStart(stream_M02& stream, std::uint8_t tag) {
  if (!IsEmpty() || fields.start_locked) return;
  fields.start.position = stream_offset(stream);
  fields.start.checksum = stream_update_checksum(stream);
  fields.start.tag = tag;
  fields.check_counter = 0;
}

void make_dump_stack(vorda_read_state_M08& stack, OutputFilterM08* filter,
                     std::uint64_t stream_position, dump_statement_info* statement_info) {
  stack = vorda_read_state_M08();
  stack.fields.filter = filter;
  stack.fields.last_position = stream_position;
  stack.fields.statement_info = statement_info;
}

void copy_dump_stack(vorda_read_state_M08& stack, const vorda_read_state_M08& other) {
  stack = vorda_read_state_M08();
  stack.fields = other.fields;
  stack.fields.statement_info = nullptr;
}

void destroy_dump_stack(vorda_read_state_M08& stack) { stack = vorda_read_state_M08(); }

}  // namespace linker
