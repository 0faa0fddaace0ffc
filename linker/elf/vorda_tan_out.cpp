#include "linker/elf/vorda_tan_out.h"

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/type_model.h"

namespace linker {
namespace {

constexpr std::size_t kText8Limit = 255;
bool name_cut_reported = false;

}  // namespace

void reset_vorda_output_warnings() { name_cut_reported = false; }

void VordaOutTanOut::Byte(std::uint32_t value) { vorda_out_byte(buffer_, value); }
void VordaOutTanOut::Word16(std::uint32_t value) { vorda_out_u16(buffer_, value); }
void VordaOutTanOut::Word32(std::uint32_t value) { vorda_out_split_word(buffer_, value); }
void VordaOutTanOut::Varint(std::uint64_t value) { put_varint(buffer_, value); }

void VordaOutTanOut::Bytes(const std::uint8_t* data, std::size_t size) { buffer_.Put(data, size); }

std::uint32_t VordaOutTanOut::OutputTypeIndex(const type_ref& type) {
  if (type.code != kTypeRecordCode) return type.code > 0 && type.code < kTypeRecordCode ? type.code : 0;
  const type_record* record = type.record;
  // Typedef chains end: the model's references never form a typedef cycle,
  // and the bound keeps a corrupt one from hanging the output.
  for (int depth = 0; record != nullptr && (flags_ & kTanNamesAsNumbers) == 0 &&
                      record->kind() == kTypeTypedef && depth < kTypeNestingLimit;
       ++depth) {
    if (record->first.code != kTypeRecordCode) return OutputTypeIndex(record->first);
    record = record->first.record;
  }
  return record != nullptr ? record->output_number : 0;
}

// Names are numbered for an output only by the writer's VordaNameNumbers;
// a writer without them has no name to give a number.
std::uint32_t VordaOutTanOut::NameIndex(const scoped_name*) { return 0xFFFFFFFFu; }

void VordaOutTanOut::Text8(std::string_view text) {
  if (text.size() > kText8Limit) {
    if (!name_cut_reported) {
      name_cut_reported = true;
      diag_text_arg(3, text);
      diag_number_arg(6, static_cast<std::int32_t>(kText8Limit));
      report_warning(58);
    }
    text = text.substr(0, kText8Limit);
  }
  buffer_.Put(static_cast<std::uint8_t>(text.size()));
  buffer_.Put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace linker
