// Commands that run the framework's helpers directly: paths, streams,
// switch entries, number validation, descriptor records, list versions.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/hex_text.h"
#include "ide/gui/file_stream.h"
#include "ide/gui/memory_stream.h"
#include "ide/gui/path_helpers.h"
#include "ide/plugin/behaviours.h"

namespace kedhost {
namespace {

void print(const CString& text) { std::printf("%s\n", text.GetString()); }

void print_list(const CStringList& list) {
  for (const CString& text : list) print(text);
}

// A whole number in automatic base; false for anything else.
bool parse_number(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 0);
  return errno == 0 && *end == '\0';
}

// The stream value types: the width of a written value (which may take the
// signed or the unsigned range of that width), how it is written, and how a
// read value is printed.
struct StreamType {
  const char* name;
  int bytes;  // 0 for the string
  void (*write)(CGuByteStream& stream, long long value);
  void (*read)(CGuByteStream& stream);
};

constexpr StreamType kStreamTypes[] = {
    {"int", 4, [](CGuByteStream& s, long long v) { s.WriteInt(static_cast<std::int32_t>(v)); },
     [](CGuByteStream& s) { std::printf("%" PRId32 "\n", s.ReadInt()); }},
    {"uint", 4, [](CGuByteStream& s, long long v) { s.WriteUInt(static_cast<std::uint32_t>(v)); },
     [](CGuByteStream& s) { std::printf("%" PRIu32 "\n", s.ReadUInt()); }},
    {"long", 4, [](CGuByteStream& s, long long v) { s.WriteLong(static_cast<std::int32_t>(v)); },
     [](CGuByteStream& s) { std::printf("%" PRId32 "\n", s.ReadLong()); }},
    {"ulong", 4, [](CGuByteStream& s, long long v) { s.WriteULong(static_cast<std::uint32_t>(v)); },
     [](CGuByteStream& s) { std::printf("%" PRIu32 "\n", s.ReadULong()); }},
    {"short", 2, [](CGuByteStream& s, long long v) { s.WriteShort(static_cast<std::int16_t>(v)); },
     [](CGuByteStream& s) { std::printf("%d\n", s.ReadShort()); }},
    {"ushort", 2, [](CGuByteStream& s, long long v) { s.WriteUShort(static_cast<std::uint16_t>(v)); },
     [](CGuByteStream& s) { std::printf("%u\n", s.ReadUShort()); }},
    {"char", 1, [](CGuByteStream& s, long long v) { s.WriteChar(static_cast<char>(v)); },
     [](CGuByteStream& s) { std::printf("%d\n", static_cast<int>(static_cast<signed char>(s.ReadChar()))); }},
    {"uchar", 1, [](CGuByteStream& s, long long v) { s.WriteUChar(static_cast<unsigned char>(v)); },
     [](CGuByteStream& s) { std::printf("%u\n", s.ReadUChar()); }},
    {"string", 0, nullptr,
     [](CGuByteStream& s) {
       CString text;
       ReadStreamString(s, text);
       print(text);
     }},
};

const StreamType* stream_type(const std::string& name) {
  for (const StreamType& type : kStreamTypes)
    if (name == type.name) return &type;
  return nullptr;
}

bool write_value(CGuByteStream& stream, const StreamType& type, const std::string& text) {
  if (type.bytes == 0) {
    stream.WriteString(text.c_str());
    return true;
  }
  long long value = 0;
  if (!parse_number(text, value)) {
    // A char may be given as itself.
    if (type.bytes != 1 || text.size() != 1) return false;
    value = static_cast<unsigned char>(text[0]);
  }
  const long long low = -(1LL << (type.bytes * 8 - 1));
  const long long high = (1LL << (type.bytes * 8)) - 1;
  if (value < low || value > high) return false;
  type.write(stream, value);
  return true;
}

// The types named, in order; false (with a message) for an unknown one.
bool read_types(CGuByteStream& stream, const Words& words, std::size_t first) {
  for (std::size_t i = first; i < words.size(); ++i) {
    const StreamType* type = stream_type(words[i]);
    if (type == nullptr) return false;
  }
  for (std::size_t i = first; i < words.size(); ++i) stream_type(words[i])->read(stream);
  return true;
}

}  // namespace

int run_path(const Words& words) {
  if (words.size() < 2) return usage_error("path needs an operation and a path");
  const std::string& op = words[0];
  const CString p(words[1]);
  if (words.size() == 2) {
    if (op == "file") return print(PathFileName(p)), 0;
    if (op == "ext") return print(PathExtension(p)), 0;
    if (op == "noext") return print(PathWithoutExtension(p)), 0;
    if (op == "dir") return print(PathDirectory(p)), 0;
    if (op == "ensure") return std::printf("%s\n", EnsureDirectory(p) ? "true" : "false"), 0;
  }
  if (words.size() == 3) {
    if (op == "combine") return print(CombinePaths(p, CString(words[2]))), 0;
    if (op == "find" || op == "findr") {
      CStringList found;
      std::uint16_t count = op == "find" ? FindFiles(p, CString(words[2]), found)
                                         : FindFilesRecursive(p, CString(words[2]), found);
      std::printf("%u\n", count);
      print_list(found);
      return 0;
    }
  }
  return usage_error("unknown path operation: path " + op);
}

int run_stream(const Words& words) {
  if (words.empty()) return usage_error("stream needs an operation");
  const std::string& op = words[0];
  if (op == "write") {
    if (words.size() < 3 || stream_type(words[1]) == nullptr) return usage_error("stream write TYPE VALUE...");
    CGuMemoryStream stream;
    const StreamType* type = nullptr;
    // A type name switches the type of the values after it.
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (const StreamType* named = stream_type(words[i]); named != nullptr && i + 1 < words.size()) {
        type = named;
        continue;
      }
      if (!write_value(stream, *type, words[i])) {
        return usage_error("not a " + std::string(type->name) + " value: " + words[i]);
      }
    }
    std::printf("%s\n", hex_pairs(stream.Bytes()).c_str());
    return 0;
  }
  if (op == "read" && words.size() >= 2) {
    std::vector<unsigned char> bytes;
    if (!parse_hex(words[1], bytes)) return usage_error("not hex pairs: " + words[1]);
    CGuMemoryStream stream(std::move(bytes));
    if (!read_types(stream, words, 2)) return usage_error("unknown stream type");
    return 0;
  }
  if (op == "put" && words.size() == 3) {
    std::vector<unsigned char> bytes;
    if (!parse_hex(words[2], bytes)) return usage_error("not hex pairs: " + words[2]);
    auto stream = std::make_unique<CGiFileStream>(CString(words[1]), 1);
    for (unsigned char byte : bytes) stream->PutByte(byte);
    stream.reset();
    return 0;
  }
  if (op == "get" && words.size() >= 2) {
    for (std::size_t i = 2; i < words.size(); ++i)
      if (stream_type(words[i]) == nullptr) return usage_error("unknown stream type: " + words[i]);
    CGiFileStream stream(CString(words[1]), 0);
    read_types(stream, words, 2);
    return 0;
  }
  return usage_error("unknown stream operation: stream " + op);
}

int run_switch(const Words& words) {
  long long mode = 0;
  if (words.size() != 4 || !parse_number(words[0], mode)) return usage_error("switch MODE FIRST SECOND VALUE");
  CStringList list;
  AppendSwitchArguments(SwitchEntry(words[1].c_str(), words[2].c_str(), static_cast<int>(mode)), list,
                        CString(words[3]));
  print_list(list);
  return 0;
}

int run_validate(const Words& words) {
  long long minimum = 0;
  long long maximum = 0;
  if (words.size() != 3 || !parse_number(words[1], minimum) || !parse_number(words[2], maximum) ||
      minimum < std::numeric_limits<std::int32_t>::min() || maximum > std::numeric_limits<std::int32_t>::max()) {
    return usage_error("validate TEXT MIN MAX (32-bit signed bounds)");
  }
  CString message;
  const CString text(words[0]);
  if (ValidateIntegerRange(text, static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum), message)) {
    std::printf("ok %" PRId32 "\n", static_cast<std::int32_t>(ParseOptionNumber(text)));
  } else {
    print(message);
  }
  return 0;
}

int run_record(const Words& words) {
  std::vector<unsigned char> bytes;
  if (words.size() != 2 || !parse_hex(words[1], bytes)) return usage_error("record KEY HEX");
  COHConf::Check declaration(words[0].c_str(), 0, 0, nullptr, SwitchEntry(), SwitchEntry(), 0, 0, nullptr);
  CGuMemoryStream stream(std::move(bytes));
  declaration.Descriptor()->Read(stream, 1);
  std::printf("ok\n");
  return 0;
}

int run_translate(const Words& words) {
  long long file_version = 0;
  long long index = 0;
  if (words.size() != 3 || !parse_number(words[1], file_version) || !parse_number(words[2], index) ||
      file_version < 0 || file_version > 0xFFFFFFFFLL || index < 0 || index > 0xFFFFFFFFLL) {
    return usage_error("translate SPEC F INDEX");
  }
  // SPEC: NAME:VERSION items, comma-separated; VERSION is the list version
  // that added the item.
  std::vector<ListItem> items;
  std::vector<std::string> names;
  for (std::size_t at = 0; at <= words[0].size();) {
    std::size_t comma = words[0].find(',', at);
    if (comma == std::string::npos) comma = words[0].size();
    const std::string item = words[0].substr(at, comma - at);
    const std::size_t colon = item.find(':');
    long long added = 0;
    if (colon == std::string::npos || !parse_number(item.substr(colon + 1), added) || added < 0 || added > 1000) {
      return usage_error("translate: items are NAME:VERSION, not " + item);
    }
    names.push_back(item.substr(0, colon));
    items.push_back(ListItem::AddedIn(static_cast<int>(added), names.back().c_str(), SwitchEntry()));
    at = comma + 1;
  }
  COHConf::List list("translate", 0, 0, nullptr, static_cast<int>(items.size()), items.data(), ListItem::kNoId,
                     ListItem::kNoId, nullptr);
  // The file list version arrives as the IDE would hand it: in a record.
  CGuMemoryStream record;
  list.Typed().COHOptionDescriptorBase::Write(record);
  record.WriteUInt(static_cast<std::uint32_t>(file_version));
  CGuMemoryStream input(record.Bytes());
  list.Descriptor()->Read(input, 1);
  auto translated = static_cast<unsigned>(index);
  if (list.Typed().TranslateIndex(translated)) {
    std::printf("%u\n", translated);
  } else {
    std::printf("unplaced\n");
  }
  return 0;
}

}  // namespace kedhost
