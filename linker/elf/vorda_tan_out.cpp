#include "linker/elf/vorda_tan_out.h"

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"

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
