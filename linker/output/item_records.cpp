#include "linker/output/item_records.h"

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/output/item_record_table.h"
#include "linker/placement/stream_words.h"

namespace linker {
namespace {

using namespace vorda;

constexpr int kErrorFixUpCount = 23;
constexpr std::uint32_t kMaxFixUpCount = 3;

class ProgramWriter {
 public:
  ProgramWriter(std::vector<std::uint8_t>& bytes, bool varint_indexes)
      : bytes_(bytes), varint_indexes_(varint_indexes) {}

  void Tag(std::uint8_t tag) { bytes_.push_back(tag); }
  void Long(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  void Index(std::uint32_t index) {
    if (!varint_indexes_) {
      bytes_.push_back(static_cast<std::uint8_t>(index >> 8));
      bytes_.push_back(static_cast<std::uint8_t>(index));
      return;
    }
    do {
      std::uint8_t byte = index & 0x7F;
      index >>= 7;
      if (index != 0) byte |= 0x80;
      bytes_.push_back(byte);
    } while (index != 0);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
  bool varint_indexes_;
};

std::uint32_t read_target(stream_M02& stream, ItemTarget target, std::uint8_t version) {
  switch (target) {
    case ItemTarget::kExternal:
      return version >= 5 ? stream_read_u16(stream) : stream_read_byte(stream);
    case ItemTarget::kExternalIndex:
      return stream_read_index(stream, version >= 10);
    default:
      return stream_read_byte(stream);
  }
}

struct Addend {
  std::uint32_t value = 0;
  std::uint32_t byte_number = 0;  // the fix-up count
};

Addend read_addend(stream_M02& stream, ItemAddend kind) {
  Addend addend;
  switch (kind) {
    case ItemAddend::kNone: break;
    case ItemAddend::kUnsigned8: addend.value = stream_read_byte(stream); break;
    case ItemAddend::kNegative8: addend.value = stream_read_byte(stream) - 0x100u; break;
    case ItemAddend::kUnsigned16: addend.value = stream_read_u16(stream); break;
    case ItemAddend::kNegative16: addend.value = stream_read_u16(stream) - 0x10000u; break;
    case ItemAddend::kSigned32: addend.value = stream_read_u32(stream); break;
    case ItemAddend::kFixUp: {
      const std::uint32_t count = stream_read_byte(stream);
      if (count > kMaxFixUpCount) {
        diag_number_arg(6, static_cast<std::int32_t>(count));
        report_error(kErrorFixUpCount);
        return addend;
      }
      for (std::uint32_t i = 0; i <= count; ++i) addend.value = (addend.value << 8) | stream_read_byte(stream);
      addend.byte_number = count;
      break;
    }
  }
  return addend;
}

void push_target(ProgramWriter& out, ItemTarget target, std::uint32_t number, std::uint32_t addend) {
  switch (target) {
    case ItemTarget::kPart: out.Tag(t_push_rel); break;
    case ItemTarget::kExternal:
    case ItemTarget::kExternalIndex: out.Tag(t_push_ext); break;
    case ItemTarget::kSegmentBegin: out.Tag(t_push_sfb); break;
    case ItemTarget::kSegmentEnd: out.Tag(t_push_sfe); break;
  }
  out.Index(number);
  out.Long(addend);
}

// An item must hold its value as a signed or as an unsigned number of its
// width; a 32-bit item holds every value.
void check_width(ProgramWriter& out, int width) {
  if (width >= 4) return;
  const std::uint32_t span = 1u << (8 * width);
  out.Tag(t_check);
  out.Long(0u - span / 2);
  out.Long(span - 1);
}

std::uint8_t pop_tag(int width) {
  switch (width) {
    case 1: return t_pop_8;
    case 2: return t_pop_16;
    case 3: return t_pop_24;
    default: return t_pop_32;
  }
}

}  // namespace

void item_record_program(stream_M02& stream, const ItemRecordRow& row, std::uint8_t version,
                         std::vector<std::uint8_t>& program) {
  ProgramWriter out(program, version >= 10);
  const std::uint32_t number = read_target(stream, row.target, version);
  const Addend addend = read_addend(stream, row.addend);
  push_target(out, row.target, number, addend.value);
  switch (row.form) {
    case ItemForm::kValue:
      check_width(out, row.width);
      break;
    case ItemForm::kDistance:
      out.Tag(t_push_pcr);
      out.Long(0);
      out.Tag(t_minus);
      check_width(out, row.width);
      break;
    case ItemForm::kByte:
      out.Tag(t_get_byte);
      out.Long(addend.byte_number);
      break;
    case ItemForm::kParagraph:
      out.Tag(t_lsr);
      out.Long(4);
      check_width(out, row.width);
      break;
  }
  out.Tag(pop_tag(row.width));
}

}  // namespace linker
