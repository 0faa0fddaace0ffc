#include "linker/debuginfo/line_sequence_record.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "linker/debuginfo/byte_reader.h"
#include "linker/debuginfo/time_stamp_bytes.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

enum : std::uint8_t { kEnter = 1, kLeave = 2, kSwitch = 3, kEnterResuming = 4 };

// ---- Decoding ----------------------------------------------------------------

std::vector<std::string_view> read_directories(ByteReader& in) {
  const std::uint32_t count = in.Count();
  std::vector<std::string_view> directories;
  directories.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) directories.push_back(in.Text());
  return directories;
}

RcPtr<DiFile> read_file_entry(ByteReader& in, const std::vector<std::string_view>& directories) {
  in.Uleb();  // written as 0, carries nothing
  const std::string_view base = in.Text();
  const std::size_t directory_offset = in.Offset();
  const std::uint64_t directory = in.Uleb();
  if (directory > directories.size()) report_malformed(in.Kind(), directory_offset);
  std::uint8_t time_bytes[6];
  for (std::uint8_t& byte : time_bytes) byte = in.Byte();
  const std::uint32_t line_count = in.Uleb32();
  std::string name;
  if (directory != 0) name = directories[directory - 1];
  name += base;
  return make_rc<DiFile>(std::move(name), time_from_local_bytes(time_bytes), line_count);
}

DiFile* file_operand(ByteReader& in, const std::vector<RcPtr<DiFile>>& files) {
  const std::uint64_t number = in.Uleb();
  if (number >= files.size()) {
    internal_error("read_vorda_line_sequence", "File index out of range in source lines sequence info",
                   static_cast<std::int32_t>(in.Offset()), 0);
  }
  return files[number].get();
}

void run_instructions(ByteReader& in, const std::vector<RcPtr<DiFile>>& files,
                      DiSourceLineSequence::Builder& builder) {
  while (!in.AtEnd()) {
    switch (in.Byte()) {
      case kEnter: {
        const std::uint32_t a = in.Uleb32();
        builder.Enter(a, 0, file_operand(in, files));
        break;
      }
      case kLeave:
        builder.Leave();
        break;
      case kSwitch: {
        const std::uint32_t a = in.Uleb32();
        DiFile* f = file_operand(in, files);
        builder.Switch(a, f, in.Uleb32());
        break;
      }
      case kEnterResuming: {
        const std::uint32_t a = in.Uleb32();
        const std::uint32_t b = in.Uleb32();
        builder.Enter(a, b, file_operand(in, files));
        break;
      }
      default:
        internal_error("read_vorda_line_sequence", "Unknown source line sequence tag",
                       static_cast<std::int32_t>(in.Offset() - 1), 0);
    }
  }
}

// ---- Encoding ----------------------------------------------------------------

struct SplitName {
  std::string directory;  // with its final separator; empty for none
  std::string base;
};

SplitName split_file_name(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\");
  if (separator == std::string::npos) return {std::string(), name};
  return {name.substr(0, separator + 1), name.substr(separator + 1)};
}

void put_text(object_format_output_buffer& buffer, const std::string& text) {
  put_varint(buffer, text.size());
  buffer.Put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

void read_vorda_line_sequence(std::span<const std::uint8_t> payload,
                              std::vector<RcPtr<DiFile>>* files,
                              DiSourceLineSequence::Builder& builder) {
  std::vector<RcPtr<DiFile>> own_files;
  std::vector<RcPtr<DiFile>>& list = files != nullptr ? *files : own_files;
  ByteReader in(payload, MalformedRecord::kLineSequence);
  const std::vector<std::string_view> directories = read_directories(in);
  const std::uint32_t file_count = in.Count();
  const std::size_t first = list.size();
  list.reserve(first + file_count);
  for (std::uint32_t i = 0; i < file_count; ++i) list.push_back(read_file_entry(in, directories));
  // Instructions number the files of this payload only.
  const std::vector<RcPtr<DiFile>> numbered(list.begin() + static_cast<std::ptrdiff_t>(first),
                                            list.end());
  run_instructions(in, numbered, builder);
}

void encode_line_sequence_start(const DiSourceLineSequence& sequence,
                                object_format_output_buffer& buffer) {
  OgVordaSourceLineSequenceA::FileCollector collector;
  sequence.Walk(collector);

  // Files by name; equal names keep their creation order.
  std::vector<DiFile*> files(collector.Files().begin(), collector.Files().end());
  std::stable_sort(files.begin(), files.end(),
                   [](const DiFile* a, const DiFile* b) { return a->Name() < b->Name(); });
  std::unordered_map<const DiFile*, std::uint32_t> numbers;
  std::vector<SplitName> names;
  std::set<std::string> directory_set;
  for (std::size_t i = 0; i < files.size(); ++i) {
    numbers.emplace(files[i], static_cast<std::uint32_t>(i));
    names.push_back(split_file_name(files[i]->Name()));
    if (!names.back().directory.empty()) directory_set.insert(names.back().directory);
  }
  const std::vector<std::string> directories(directory_set.begin(), directory_set.end());

  object_format_output_buffer payload;
  put_varint(payload, directories.size());
  for (const std::string& directory : directories) put_text(payload, directory);
  put_varint(payload, files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    put_varint(payload, 0);
    put_text(payload, names[i].base);
    std::uint64_t directory = 0;
    if (!names[i].directory.empty()) {
      directory = static_cast<std::uint64_t>(
          std::lower_bound(directories.begin(), directories.end(), names[i].directory) -
          directories.begin() + 1);
    }
    put_varint(payload, directory);
    vorda_out_timestamp(files[i]->TimeStamp(), payload);
    put_varint(payload, files[i]->LineCount());
  }
  OgVordaSourceLineSequenceA::SeqInstr instructions(payload, numbers);
  sequence.Walk(instructions);

  buffer.Put(kSourceLineSequenceTag);
  put_varint(buffer, payload.size());
  buffer.Put(payload.bytes().data(), payload.size());
}

namespace OgVordaSourceLineSequenceA {

void SeqInstr::PutFile(const DiFile* f) {
  const auto found = numbers_.find(f);
  // Every file the walk names was collected, so a miss is a row without one.
  if (found == numbers_.end()) {
    internal_error("encode_line_sequence_start", "Line sequence row without a file", 0, 0);
  }
  put_varint(buffer_, found->second);
}

void SeqInstr::Enter(std::uint32_t a, std::uint32_t b, DiFile* f) {
  if (b == 0) {
    buffer_.Put(kEnter);
    put_varint(buffer_, a);
  } else {
    buffer_.Put(kEnterResuming);
    put_varint(buffer_, a);
    put_varint(buffer_, b);
  }
  PutFile(f);
}

void SeqInstr::Leave() { buffer_.Put(kLeave); }

void SeqInstr::Switch(std::uint32_t a, DiFile* f, std::uint32_t c) {
  buffer_.Put(kSwitch);
  put_varint(buffer_, a);
  PutFile(f);
  put_varint(buffer_, c);
}

}  // namespace OgVordaSourceLineSequenceA

}  // namespace linker
