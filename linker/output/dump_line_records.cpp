/*
 * Resolves a module's indexes and turns its statement information into cursors kept by part
 * number. LoadSequence has to run before StatementInfo, since it fills the sequence and the file
 * list that later blocks are decoded and listed against. BeforeByte then finds the part's cursor
 * and lets it announce the steps due at an address.
 */
#include "linker/output/dump_line_records.h"

#include <utility>

#include "linker/debuginfo/line_sequence_record.h"
#include "linker/debuginfo/statement_info_record.h"
#include "linker/driver/byte_stream.h"
#include "linker/input/function_records.h"
#include "linker/input/object_model.h"
#include "linker/input/record_loop.h"
#include "linker/input/type_model.h"

namespace linker {
namespace {

// Set by the loader when the module holds a t_source_line_sequence record.
constexpr std::uint8_t kContentLineSequence = 0x01;
constexpr std::uint32_t kFirstModuleType = 100;

// The Z80 family's output formats number register pairs as the producers
// do, so the pairs of kind-12 steps keep their numbers.
class SamePairNumbers : public StepPairTranslator {
 public:
  std::pair<std::uint32_t, std::uint32_t> Translate(std::uint32_t first,
                                                    std::uint32_t second) override {
    return {first, second};
  }
};

}  // namespace

// A missing table, an index past its end and an empty slot all give null, so a caller has to
// expect a symbol without a name.
scoped_name* FromIndicesM08::SymbolIndex(std::uint32_t index) {
  const pointer_array* table = module_.external_table;
  if (table == nullptr || index >= table->count || table->slots[index] == nullptr) return nullptr;
  return static_cast<external_record*>(table->slots[index])->name;
}

scoped_name* FromIndicesM08::FunctionName(std::uint32_t index) {
  const pointer_array* table = module_.function_table;
  if (table == nullptr || index >= table->count || table->slots[index] == nullptr) return nullptr;
  return static_cast<function_info_record*>(table->slots[index])->name;
}

// Index 5 gives 6 without a look at the module. Index 102 reads slot 2 of the module's type
// records, and an output number of 7 there gives 8. The added one keeps 0 free to mean that no
// record exists.
std::uint32_t FromIndicesM08::TypeIndex(std::uint32_t index) {
  if (index < kFirstModuleType) return index + 1;
  const module_types* types = module_.type_data;
  const std::uint32_t at = index - kFirstModuleType;
  if (types == nullptr || at >= types->tan.records.size() || types->tan.records[at] == nullptr) {
    return 0;
  }
  return types->tan.records[at]->output_number + 1;
}

std::vector<std::uint8_t> read_sv_payload(stream_M02& stream) {
  const std::uint32_t length = stream_read_varint(stream);
  // The end of file is tested before the count sizes the buffer, and again after the read to catch
  // a payload cut short. A count of 0 reads nothing and gives an empty vector.
  if (stream.end_of_file) unexpected_end_of_file();
  std::vector<std::uint8_t> payload(length);
  if (length != 0) stream_read_bytes(payload.data(), stream, length);
  if (stream.end_of_file) unexpected_end_of_file();
  return payload;
}

void ModuleLineRecords::LoadSequence(stream_M02& stream, const module_record& module) {
  const module_extra_data* extra = module_extra_if_any(module);
  // Without the flag or the extra data the sequence stays null, and StatementInfo passes that null
  // on to the reader.
  if ((module.content_flags & kContentLineSequence) == 0 || extra == nullptr) return;
  stream_seek(stream, extra->line_sequence_position, extra->line_sequence_checksum);
  const std::vector<std::uint8_t> payload = read_sv_payload(stream);
  sequence_ = std::make_unique<SourceLineSequenceM08>();
  OgSourceLineSequence::Builder builder(*sequence_);
  read_vorda_line_sequence(payload, &files_, builder);
}

void ModuleLineRecords::StatementInfo(std::span<const std::uint8_t> payload, std::uint32_t part,
                                      const AreaAddress& block_start, bool suppressed,
                                      OutputFilterM08& filter) {
  StatementInfoHolder holder;
  read_statement_info_record(payload, commons_, indices_, sequence_.get(), holder);
  // The suppressed test comes after the payload is read, so a COMMON block in a suppressed part is
  // still registered.
  if (holder == nullptr || suppressed) return;
  SamePairNumbers pairs;
  translate_step_payloads(*holder, pairs);
  std::vector<const DiFile*> files;
  files.reserve(files_.size());
  for (const RcPtr<DiFile>& file : files_) files.push_back(file.get());
  auto cursor = std::make_unique<SourceLineCursor>(*holder, block_start, std::move(files), filter);
  // A block without lines leaves the part's earlier cursor in place.
  if (!cursor->HasLines()) return;
  cursor->EmitFileStart();
  cursors_[part] = std::move(cursor);
}

void ModuleLineRecords::BeforeByte(std::uint32_t part, const AreaAddress& address) {
  const auto found = cursors_.find(part);
  if (found != cursors_.end()) found->second->StepsAt(address);
}

}  // namespace linker
