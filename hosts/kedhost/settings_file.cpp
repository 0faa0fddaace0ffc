/*
 * Moves option settings between a configuration and a byte stream, with the registry's numbers as
 * the link between a record and its option. Writing, reading and dumping walk the same two runs of
 * records, descriptors first and values second, so a change of layout has to be made in all three.
 * Loading fills a scratch configuration and hands it over only at the end.
 */
#include "hosts/kedhost/settings_file.h"

#include <cstdio>
#include <vector>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/hex_text.h"
#include "ide/gui/file_stream.h"
#include "ide/gui/memory_stream.h"

namespace kedhost {
namespace {

// Turns a stored number into its entry: with three options, 1 gives options[0], 3 gives
// options[2], and 0 or 4 raises. Numbers are read as signed 16-bit values, so a negative one is
// possible and is caught by the first test.
const ReceivedOption& by_number(const Registry& registry, int number) {
  const auto& options = registry.Options();
  if (number < 1 || static_cast<std::size_t>(number) > options.size()) {
    throw CGiMessageException(CString("unknown option number ") + CString(std::to_string(number)));
  }
  return options[static_cast<std::size_t>(number - 1)];
}

std::vector<unsigned char> file_bytes(const std::string& path) {
  CFile file;
  file.Open(CString(path), CFile::modeRead);
  std::vector<unsigned char> bytes;
  unsigned char block[4096];
  while (std::size_t n = file.Read(block, sizeof block)) bytes.insert(bytes.end(), block, block + n);
  return bytes;
}

}  // namespace

void write_settings(CGuByteStream& stream, const Registry& registry, Configuration& configuration) {
  const auto& options = registry.Options();
  stream.WriteUShort(static_cast<std::uint16_t>(options.size()));
  for (const ReceivedOption& received : options) {
    stream.WriteShort(static_cast<std::int16_t>(received.number));
    received.descriptor->Write(stream);
  }
  // The value records write their own number, which they look up here, whereas the descriptor loop
  // above writes it itself.
  Numbering numbering(registry);
  stream.WriteUShort(static_cast<std::uint16_t>(options.size()));
  for (const ReceivedOption& received : options) configuration.GetOption(received.descriptor)->Write(stream, numbering);
}

void read_settings(CGuByteStream& stream, const Registry& registry, Configuration& configuration) {
  // Descriptor records first: a list's stored version decides how its
  // values are read.
  const std::uint16_t descriptors = stream.ReadUShort();
  for (std::uint16_t i = 0; i < descriptors; ++i) by_number(registry, stream.ReadShort()).descriptor->Read(stream, 1);
  // Marks which options had a value in the stream, by number - 1. If five options exist and the
  // stream holds 1, 2 and 4, then 3 and 5 are reset below.
  std::vector<bool> read(registry.Options().size(), false);
  const std::uint16_t values = stream.ReadUShort();
  for (std::uint16_t i = 0; i < values; ++i) {
    const ReceivedOption& received = by_number(registry, stream.ReadShort());
    configuration.GetOption(received.descriptor)->ReadValue(stream, 0);
    read[static_cast<std::size_t>(received.number - 1)] = true;
  }
  // Runs after all stored values are in, because ResetToDefault is given the configuration and the
  // value of a grouped option seeds the resets of those that replaced it.
  for (const ReceivedOption& received : registry.Options()) {
    if (!read[static_cast<std::size_t>(received.number - 1)])
      configuration.GetOption(received.descriptor)->ResetToDefault(configuration, configuration.Which());
  }
}

// Records carry no length, so each one has to be read by its own descriptor or option to find
// where it ends. An unknown number or a bad record raises out of this function, after the lines
// before it have been printed.
void dump_settings(const std::string& path, const Registry& registry) {
  CGuMemoryStream stream(file_bytes(path));
  auto print = [&](const char* kind, const ReceivedOption& received, std::size_t from) {
    // The record is what lies between from and the present position. The first number fills bytes
    // 2 and 3 after the count, so from is 4; if the read stops at 10, bytes 4 to 9 are printed.
    const auto& bytes = stream.Bytes();
    std::vector<unsigned char> record(bytes.begin() + static_cast<long>(from),
                                      bytes.begin() + static_cast<long>(stream.Position()));
    std::printf("%s %d %s %s = %s\n", kind, received.number, received.section.c_str(),
                received.descriptor->GetKey().GetString(), hex_pairs(record).c_str());
  };
  const std::uint16_t descriptors = stream.ReadUShort();
  for (std::uint16_t i = 0; i < descriptors; ++i) {
    const ReceivedOption& received = by_number(registry, stream.ReadShort());
    const std::size_t from = stream.Position();
    // Needed for more than the position: a list's stored version, read here, decides how its value
    // is read in the second loop.
    received.descriptor->Read(stream, 1);
    print("descriptor", received, from);
  }
  const std::uint16_t values = stream.ReadUShort();
  for (std::uint16_t i = 0; i < values; ++i) {
    const ReceivedOption& received = by_number(registry, stream.ReadShort());
    const std::size_t from = stream.Position();
    // A throwaway option that only moves the stream past the value; no configuration is involved.
    std::unique_ptr<COHOption> scratch(received.descriptor->CreateOption(0));
    scratch->ReadValue(stream, 0);
    print("option", received, from);
  }
}

void save_settings_file(const std::string& path, const Registry& registry, Configuration& configuration) {
  CGiFileStream stream(CString(path), 1);
  write_settings(stream, registry, configuration);
}

bool load_settings_file(const std::string& path, const Registry& registry, const Options& options,
                        Configuration& configuration) {
  // The records are read into this one, so a stream that breaks off halfway leaves the caller's
  // option values as they were.
  Configuration scratch(registry, options);
  try {
    CGiFileStream stream(CString(path), 0);
    read_settings(stream, registry, scratch);
  } catch (...) {
    std::printf("exception: %s\n", current_exception_text().c_str());
    return false;
  }
  // Reached only when read_settings returned without raising.
  configuration.Adopt(scratch);
  return true;
}

}  // namespace kedhost
