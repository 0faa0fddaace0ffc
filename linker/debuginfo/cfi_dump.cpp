#include "linker/debuginfo/cfi_dump.h"

#include <memory>

#include "linker/debuginfo/cfi_reader.h"
#include "linker/input/object_model.h"
#include "linker/output/output_filter.h"

namespace linker {
namespace {

constexpr std::uint32_t kFileSharesCfiReader = 0x02;

struct CfiDumpState {
  CfiBlockStore* blocks = nullptr;
  std::unique_ptr<OgVordaCfi> reader;
  const module_record* module = nullptr;
};

CfiDumpState dump;

OgVordaCfi& reader_for(const module_record& module) {
  if (dump.reader && dump.module == &module) return *dump.reader;
  const bool shared = dump.reader && dump.module != nullptr &&
                      module.input_file != nullptr &&
                      dump.module->input_file == module.input_file &&
                      (module.input_file->option_flags & kFileSharesCfiReader) != 0;
  if (!shared) dump.reader = new_cfi_reader_state(dump.blocks);
  dump.module = &module;
  return *dump.reader;
}

}  // namespace

void begin_cfi_dump(CfiBlockStore* blocks) {
  dump = CfiDumpState{};
  dump.blocks = blocks;
}

void end_cfi_dump() { dump = CfiDumpState{}; }

void dump_call_frame_info(stream_M02& stream, const module_record& module,
                          OutputFilterM08& filter, VoFromSymbolIndex& symbols,
                          VoLabelTransformer* labels) {
  std::unique_ptr<CfiFrameData> data = read_cfi_record(stream, reader_for(module));
  if (!data || !filter.WantsCallFrameInfo()) return;
  std::unique_ptr<OgCallFrameInfo> frame = build_call_frame_info(*data, symbols);
  if (labels != nullptr) frame->translate_range_list(*labels);
  filter.CallFrameInfo(*frame, 0);
}

}  // namespace linker
