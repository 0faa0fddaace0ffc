#include "linker/elf/vorda_output_writer.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/output_requests.h"
#include "linker/elf/vorda_output_filter.h"
#include "linker/elf/vorda_output_formats.h"
#include "linker/elf/vorda_type_writer.h"
#include "linker/elf/vorda_versions.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/output/dump_values.h"
#include "platform/clock.h"

namespace linker {
namespace {

enum : std::uint8_t {
  t_end = 0x3F,
  t_beg_file = 0x4D,
  t_size_type = 0x4F,
  t_beg_file1 = 0xA5,
  t_version = 0xBD,
  t_seg_info = 0xC0,
  t_vorda_eof = 0xFF,
};

// The names of the loader's segment types 0 to 6.
constexpr const char* kSegmentTypeNames[] = {"UNTYPED", "CODE", "DATA", "XDATA",
                                             "IDATA", "BIT", "REGISTER"};

// The loader's memory class of a segment type: 0, 1 for types 1 to 5, 5.
std::uint8_t memory_class(std::uint8_t loader_type) {
  if (loader_type == 0) return 0;
  return loader_type == 6 ? 5 : 1;
}

const VordaVersionRow& request_version(const OutputRequest& request) {
  std::int32_t index = request.variant.vorda_version != 0
                           ? request.variant.vorda_version
                           : vorda_version_index_of_format(request.format_code);
  return vorda_version_row(index);
}

template <class Visit>
void for_each_output_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->load_state == 1 && module->internal_index == 0) visit(*module);
    }
  }
}

struct Range {
  std::uint64_t start;
  std::uint64_t end;  // one past
};

// The placed ranges of every part in the output, united per memory class.
std::map<std::uint8_t, std::vector<Range>> placed_ranges() {
  std::map<std::uint8_t, std::vector<Range>> by_class;
  for_each_output_module([&](module_record& module) {
    for (const segment_record* part : module.part_table) {
      if (part == nullptr || part->address.area.IsNull()) continue;
      if ((part->flags_b & kPartSuppressed) != 0) continue;
      const std::int64_t size = part->size.Signed();
      if (size <= 0) continue;
      const auto start = static_cast<std::uint64_t>(part->address.offset.Signed());
      const std::uint8_t cls = memory_class(loader_segment_type(part->segment_type));
      by_class[cls].push_back({start, start + static_cast<std::uint64_t>(size)});
    }
  });
  for (auto& [cls, ranges] : by_class) {
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.start < b.start; });
    std::vector<Range> united;
    for (const Range& r : ranges) {
      if (!united.empty() && r.start <= united.back().end) {
        united.back().end = std::max(united.back().end, r.end);
      } else {
        united.push_back(r);
      }
    }
    ranges = std::move(united);
  }
  return by_class;
}

void write_header(object_format_output_buffer& out, const VordaVersionRow& version,
                  std::int64_t now, std::tm& date) {
  object_format_output_buffer stamp;
  vorda_out_timestamp(now, stamp);
  const std::vector<std::uint8_t>& b = stamp.bytes();
  date = std::tm{};
  date.tm_mday = b[3];
  date.tm_mon = b[4];
  date.tm_year = b[5];
  if (!has_version_record(version)) {
    vorda_out_byte(out, t_beg_file);
    out.Put(b.data() + 3, 3);
    return;
  }
  vorda_out_byte(out, t_beg_file1);
  out.Put(b.data(), b.size());
  vorda_out_byte(out, t_version);
  vorda_out_byte(out, version.major);
  vorda_out_byte(out, version.minor);
  vorda_out_byte(out, version.patch);
  vorda_out_byte(out, sizeof kVordaSkipTable / sizeof kVordaSkipTable[0]);
  for (const SkipTableRow& row : kVordaSkipTable) {
    vorda_out_byte(out, row.tag);
    vorda_out_byte(out, row.length_code);
  }
}

void write_segment_info(object_format_output_buffer& out) {
  const auto ranges = placed_ranges();
  if (ranges.empty()) return;
  vorda_out_byte(out, t_seg_info);
  vorda_out_split_word(out, 0);
  vorda_out_u16(out, static_cast<std::uint32_t>(ranges.size()));
  for (const auto& [cls, list] : ranges) {
    const std::uint8_t type = cls == 0 ? 0 : cls == 5 ? 6 : 1;
    vorda_out_byte(out, type);
    vorda_out_split_word(out, 0);
    VordaOutTanOut(out, 0).Text8(kSegmentTypeNames[type]);
    vorda_out_u16(out, static_cast<std::uint32_t>(list.size()));
    for (const Range& r : list) {
      vorda_out_split_word(out, static_cast<std::uint32_t>(r.start));
      vorda_out_split_word(out, static_cast<std::uint32_t>(r.end - r.start));
    }
  }
}

// The sizes of the basic types, as the first module that gives one says.
void write_size_types(object_format_output_buffer& out) {
  std::uint8_t sizes[100] = {};
  for_each_output_module([&](module_record& module) {
    if (module.type_data == nullptr) return;
    for (int code = 1; code < 100; ++code) {
      if (sizes[code] == 0) sizes[code] = module_env(*module.type_data).sizes[code];
    }
  });
  for (int code = 1; code < 100; ++code) {
    if (sizes[code] == 0) continue;
    vorda_out_byte(out, t_size_type);
    vorda_out_byte(out, static_cast<std::uint32_t>(code));
    vorda_out_byte(out, sizes[code]);
  }
}

// Names and types; returns what each output number is written as.
std::vector<std::uint32_t> write_types(object_format_output_buffer& out, const VordaVersionRow& version) {
  const bool indexes = names_by_index(version);
  VordaTypeWriter writer(out, indexes ? kTanNamesAsNumbers : 0);
  const std::vector<const type_record*> records = output_type_records(indexes);
  if (indexes) {
    number_type_names(writer, records);
    write_marked_names(writer);
  }
  for (const type_record* record : records) write_type_record(writer, *record);
  std::vector<std::uint32_t> redirect;
  for (const type_record* r = global_scope().kept_first; r != nullptr; r = r->next) {
    if (!r->referenced || r->output_number < kFirstTypeIndex) continue;
    const std::uint32_t at = r->output_number - kFirstTypeIndex;
    if (redirect.size() <= at) redirect.resize(at + 1, 0);
    redirect[at] = writer.OutputTypeIndex(type_ref{const_cast<type_record*>(r), kTypeRecordCode});
  }
  return redirect;
}

void collect_command_line_symbols(VordaOutputFilter& filter) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* module = file->first_module; module != nullptr; module = module->next) {
      if (module->internal_index != kInternalAbsEntries) continue;
      for (const entry_record* e = module->entries; e != nullptr; e = e->next) {
        VordaAbsoluteSymbol symbol;
        symbol.name = plain_name_text(e->name);
        symbol.value = static_cast<std::uint32_t>(e->value.offset.Signed());
        filter.AbsoluteSymbols().push_back(symbol);
      }
    }
  }
}

}  // namespace

void write_vorda_output(const OutputRequest& request, OgBuffer::Out& sink) {
  const VordaVersionRow& version = request_version(request);
  object_format_output_buffer global;
  std::tm date{};
  write_header(global, version, platform::now(), date);
  if (has_version_record(version)) write_segment_info(global);
  write_size_types(global);
  std::vector<std::uint32_t> redirect = write_types(global, version);
  vorda_out_byte(global, t_end);
  vorda_out_u16(global, crc16_fold(0, global.bytes().data(), global.size()));
  sink.Put(global.bytes().data(), global.size());

  VordaOutputFilter filter(sink, version, std::move(redirect));
  dump_module_records(filter, filter.Image());
  collect_command_line_symbols(filter);
  filter.WriteModules(static_cast<std::uint8_t>(date.tm_mday), static_cast<std::uint8_t>(date.tm_mon),
                      static_cast<std::uint8_t>(date.tm_year));
  sink.Put(t_vorda_eof);
}

}  // namespace linker
