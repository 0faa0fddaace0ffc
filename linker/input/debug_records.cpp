// The debug records the reader checks or keeps for later: call-frame
// blocks, statement information, line sequences and resource tuples.
#include "linker/debuginfo/statement_info_record.h"
#include "linker/driver/internal_error.h"
#include "linker/input/index_translators.h"
#include "linker/input/module_load_data.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"

namespace linker {
namespace {

constexpr std::uint8_t kContentLineSequence = 0x01;

void keep_block(BlockCollection& collection, const std::vector<std::uint8_t>& block) {
  collection.block_lengths.push_back(static_cast<std::uint32_t>(block.size()));
  collection.bytes.insert(collection.bytes.end(), block.begin(), block.end());
}

}  // namespace

// Blocks of sub tags 1 and 5 are decoded at the end of the link phase, by
// a reader of the module's own; 2, 3, 6 and 7 the output reads again.
void handle_call_frame_info(ModuleReading& r, std::uint8_t) {
  std::vector<std::uint8_t> block;
  read_sv(r, block);
  if (at_end_of_data(r)) return;
  const int sub_tag = block.empty() ? -1 : block[0];
  switch (sub_tag) {
    case 1: case 5:
      keep_block(r.data->call_frame_blocks, block);
      return;
    case 2: case 3: case 6: case 7:
      return;
    default:
      internal_error_f("stuff_CFI::Read - unknown sub tag: %d", sub_tag);
  }
}

// A data block is decoded once here, to check it; the output decodes it
// again against the module's real line sequence.
void handle_statement_info(ModuleReading& r, std::uint8_t) {
  std::vector<std::uint8_t> block;
  read_sv(r, block);
  if (at_end_of_data(r)) return;
  FromIndices translator(r.data->type_marks, r.data->type_count);
  check_statement_info_record(block, r.statement_info_commons, translator);
}

// The output reads the sequence again from here.
void handle_line_sequence(ModuleReading& r, std::uint8_t) {
  module_record& module = *r.module;
  module_extra_data& extra = module_extra(module);
  extra.line_sequence_position = static_cast<std::uint32_t>(stream_offset(*r.stream));
  extra.line_sequence_checksum = stream_update_checksum(*r.stream);
  module.content_flags |= kContentLineSequence;
  std::vector<std::uint8_t> block;
  read_sv(r, block);
}

void handle_resource_tuple(ModuleReading& r, std::uint8_t) {
  std::vector<std::uint8_t> block;
  read_sv(r, block);
  keep_block(r.data->resource_tuples, block);
}

}  // namespace linker
