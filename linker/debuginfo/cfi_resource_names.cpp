/*
 * Walks the modules of all input files and, for each one that qualifies, rebuilds its names blocks
 * and decodes its resource tuples against them. Each module gets its own reader, since block
 * numbers index that reader's tables, while the block store is common to all.
 */
#include "linker/debuginfo/cfi_resource_names.h"

#include <span>

#include "linker/debuginfo/cfi_reader.h"
#include "linker/debuginfo/resource_tuple.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_load_data.h"
#include "linker/input/object_model.h"

namespace linker {
namespace {

// Tuples name registers, so only blocks without a parent answer.
class ResourceNamesLookup : public RegisterSpaceLookup {
 public:
  explicit ResourceNamesLookup(OgVordaCfi& reader) : reader_(reader) {}
  const CfiNamesBlock* NamesBlock(std::uint32_t space) override {
    const CfiNamesBlock* block = get_cfi_names_block(reader_, space);
    return block != nullptr ? block->RootOrNull() : nullptr;
  }

 private:
  OgVordaCfi& reader_;
};

// The names blocks must all be read before the first tuple, because tuples look them up by number.
// The set and map cover one module and are dropped at the end. The lookup holds a reference to the
// reader, which must therefore outlive it.
void read_module(const ModuleLoadData& data, CfiBlockStore& blocks) {
  std::unique_ptr<OgVordaCfi> reader = read_collected_cfi(data.call_frame_blocks, &blocks);
  ResourceNamesLookup lookup(*reader);
  ModuleTupleSet set;
  ModuleTupleMap map = new_resource_name_map();
  std::size_t start = 0;
  for (const std::uint32_t length : data.resource_tuples.block_lengths) {
    read_resource_tuples(lookup, std::span(data.resource_tuples.bytes).subspan(start, length), set,
                         map);
    start += length;
  }
}

}  // namespace

void read_module_resource_names(CfiBlockStore& blocks) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->load_state != 1 || module->internal_index != 0) continue;
      const ModuleLoadData* data = find_module_load_data(*module);
      // Tuples cannot be resolved without names blocks, and blocks without tuples give nothing to
      // decode.
      if (data == nullptr || data->call_frame_blocks.block_lengths.empty() ||
          data->resource_tuples.block_lengths.empty()) {
        continue;
      }
      read_module(*data, blocks);
    }
  }
}

}  // namespace linker
