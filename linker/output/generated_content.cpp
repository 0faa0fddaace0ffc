#include "linker/output/generated_content.h"

#include <algorithm>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/filler_options.h"
#include "linker/driver/input_files.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_chaining.h"
#include "linker/output/map_sections.h"
#include "linker/output/output_bytes.h"
#include "linker/output/output_image.h"
#include "linker/placement/address_translation.h"
#include "linker/placement/master_segment_list.h"

namespace linker {
namespace {

// Absolute content lies in the code memory, as the record loop writes it.
constexpr std::int32_t kAbsoluteCodeKind = 1;
// Fillers and copies are written in slices, so that a large gap costs no
// large buffer.
constexpr std::size_t kSlice = 4096;

bool holds_content(const segment_record& part) {
  return part_in_output(part) && (part.flags_a & kPartHasContents) != 0 && part.size.Signed() > 0;
}

const char* segment_name(const segment_record& part) {
  return part.name_node != nullptr && part.name_node->name != nullptr ? part.name_node->name : "";
}

// Every part of every segment on the master list, chain by chain.
template <class Visit>
void for_each_listed_part(Visit visit) {
  for (segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    for (segment_record* p = s; p != nullptr; p = p->next_in_name) visit(*p);
  }
}

void dump_filler_part(const segment_record& part, OutputImage& image, bool translating) {
  const std::uint64_t size = static_cast<std::uint64_t>(part.size.Signed());
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t done = 0; done < size;) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kSlice, size - done));
    const AreaAddress at = part.address + CheckedInt64::FromUnsigned64(done);
    bytes.resize(take);
    for (std::size_t i = 0; i < take; ++i) {
      bytes[i] = filler_byte_at(at.offset + CheckedInt64::FromUnsigned64(i));
    }
    put_output_bytes(image, at, bytes.data(), take, segment_name(part), translating);
    done += take;
  }
}

// The bytes the image holds from the address on, at most max of them,
// copied out (putting bytes may move a run's storage); 0 when it holds
// none there.
std::size_t held_bytes(const OutputImage& image, const AreaAddress& place, std::size_t max,
                       std::vector<std::uint8_t>& out) {
  const std::int64_t offset = place.offset.Signed();
  if (offset < 0) return 0;
  const auto address = static_cast<std::uint64_t>(offset);
  const ImageRun* run = image.RunAt(VoArea::Canonical(place.area), address);
  if (run == nullptr) return 0;
  const std::size_t skip = static_cast<std::size_t>(address - run->address);
  const std::size_t take = std::min(max, run->bytes.size() - skip);
  out.assign(run->bytes.begin() + static_cast<std::ptrdiff_t>(skip),
             run->bytes.begin() + static_cast<std::ptrdiff_t>(skip + take));
  return take;
}

// One step of a copy: a slice of the source that lies in one physical
// run on both sides.
std::size_t copy_slice_size(const AreaAddress& from, const AreaAddress& to, std::size_t left,
                            bool translating) {
  std::size_t take = std::min(left, kSlice);
  if (!translating) return take;
  for (const AreaAddress& start : {from, to}) {
    const AreaAddress end = output_piece_end(start, start + CheckedInt64::FromUnsigned64(take));
    take = std::min(take, static_cast<std::size_t>((end.offset - start.offset).Signed()));
  }
  return take;
}

void dump_copy(const segment_record& copy, OutputImage& image, bool translating, bool overwrite) {
  const segment_record& source = *segment_side_or_none(copy).duplicate_source;
  const std::uint64_t size = static_cast<std::uint64_t>(copy.size.Signed());
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t done = 0; done < size;) {
    const CheckedInt64 step = CheckedInt64::FromUnsigned64(done);
    const AreaAddress from = source.address + step;
    const AreaAddress to = copy.address + step;
    std::size_t take = copy_slice_size(from, to, static_cast<std::size_t>(size - done), translating);
    const std::size_t held = held_bytes(image, output_address(from, translating), take, bytes);
    // Bytes the source never wrote are not copied either.
    if (held == 0) take = 1;
    if (held != 0 && overwrite) {
      const AreaAddress place = output_address(to, translating);
      const VoArea area = VoArea::Canonical(place.area);
      const auto address = static_cast<std::uint64_t>(place.offset.Signed());
      for (std::size_t i = 0; i < held; ++i) image.Overwrite(area, address + i, bytes[i], segment_name(copy));
    } else if (held != 0) {
      put_output_bytes(image, to, bytes.data(), held, segment_name(copy), translating);
    }
    done += held != 0 ? held : take;
  }
}

void check_range(const AreaAddress& start, const CheckedInt64& size) {
  if (size.Signed() <= 0) return;
  check_single_translation(start + size, start);
}

}  // namespace

bool is_image_input_module(const module_record& module) {
  return module.input_file != nullptr && (module.input_file->kind_flags & kInputImageFile) != 0;
}

void dump_image_input_module(const module_record& module, OutputImage& image, bool translating) {
  const segment_record* part = module.first_part;
  if (part == nullptr || !holds_content(*part)) return;
  stream_M02& stream = open_input_stream(module_file_path(&module));
  const std::uint64_t size = static_cast<std::uint64_t>(part->size.Signed());
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t done = 0; done < size;) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kSlice, size - done));
    bytes.resize(take);
    stream_read_bytes(bytes.data(), stream, take);
    put_output_bytes(image, part->address + CheckedInt64::FromUnsigned64(done), bytes.data(), take,
                     segment_name(*part), translating);
    done += take;
  }
}

void dump_filler_parts(OutputImage& image, bool translating) {
  const module_record* fillers = get_internal_module(kInternalFillerBytes);
  for_each_listed_part([&](const segment_record& part) {
    if (part.module == fillers && holds_content(part)) dump_filler_part(part, image, translating);
  });
}

void dump_duplicate_parts(OutputImage& image, bool translating, bool only_checksums) {
  const module_record* copies = get_internal_module(kInternalDuplicates);
  const module_record* checksums = get_internal_module(kInternalChecksum);
  for_each_listed_part([&](const segment_record& part) {
    if (part.module != copies || segment_side_or_none(part).duplicate_source == nullptr || !holds_content(part)) return;
    if (only_checksums && segment_side_or_none(part).duplicate_source->module != checksums) return;
    dump_copy(part, image, translating, only_checksums);
  });
}

void check_content_translation() {
  // Filler bytes stand each for itself: they may be cut anywhere.
  const module_record* fillers = get_internal_module(kInternalFillerBytes);
  for_each_listed_part([&](const segment_record& part) {
    if (part.module != fillers && holds_content(part)) check_range(part.address, part.size);
  });
  for (segment_record* s = absolute_parts_list(); s != nullptr; s = s->next_segment) {
    for (segment_record* p = s; p != nullptr; p = p->next_in_name) {
      if (holds_content(*p)) check_range(p->address, p->size);
    }
  }
  const VoArea code = VoArea::FromKind(kAbsoluteCodeKind);
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (const module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1) continue;
      for (const AreaRange& block : module_absolute_areas(*m)) {
        if (!block.IsEmpty()) check_range(AreaAddress(block.First(), code), block.Size());
      }
    }
  }
}

}  // namespace linker
