// The "Checksums" section: one row per "-J" command with its symbol,
// algorithm, value, the ranges whose bytes went into it, and its initial
// value in both forms.
#include <cstdio>
#include <string>

#include "linker/output/list_primitives.h"
#include "linker/output/list_table.h"
#include "linker/output/map_sections.h"
#include "linker/placement/checksum_spec.h"

namespace linker {
namespace {

std::string value_text(std::uint32_t value, std::uint8_t size) {
  char text[16];
  const int digits = size == 1 ? 2 : size == 2 ? 4 : 8;
  std::snprintf(text, sizeof text, "0x%0*lX", digits,
                static_cast<unsigned long>(value & checksum_full_mask(size)));
  return text;
}

std::string algorithm_text(const ChecksumAlgorithm& a) {
  std::string text;
  switch (a.algorithm) {
    case kChecksumAlgorithmSum: text = "sum"; break;
    case kChecksumAlgorithmCrc16: text = "crc16"; break;
    case kChecksumAlgorithmCrc32: text = "crc32"; break;
    default: text = "crc=" + list_size_text(a.polynomial); break;
  }
  if (a.complement == 1) text += ", 1's complement";
  if (a.complement == 2) text += ", 2's complement";
  if (a.mirror) text += ", mirrored";
  return text + ", " + std::to_string(a.size) + (a.size == 1 ? " byte" : " bytes");
}

std::string range_text(const AreaRange& range) {
  return list_address_text(range.First().Signed()) + "-" + list_address_text(range.Last().Signed());
}

std::string summed_text(const ChecksumSpec& command) {
  std::string text;
  auto add = [&](const AreaRange& range) {
    if (range.IsEmpty()) return;
    if (!text.empty()) text += "\n";
    text += range_text(range);
  };
  if (command.one_range_at_a_time) {
    for (const AreaRange& range : command.summed_range_list) add(range);
  } else {
    for (const AreaRange range : command.summed_ranges) add(range);
  }
  return text.empty() ? std::string("none") : text;
}

}  // namespace

void write_checksum_section(bool html) {
  const std::vector<ChecksumSpecHolder>& commands = checksum_commands();
  if (commands.empty()) return;
  list_section_heading("Checksums", html);
  ListTable table({"Symbol", "Algorithm", "Value", "Summed ranges", "Initial", "Alt. initial"},
                  {false, false, true, false, true, true});
  for (const ChecksumSpecHolder& command : commands) {
    const std::uint8_t size = command->algorithm.size;
    std::string initial = value_text(command->initial, size);
    if (command->bytewise_initial) initial = "#" + initial;
    std::string alternative = value_text(command->alternative_initial, size);
    if (!command->bytewise_initial) alternative = "#" + alternative;
    table.Add({{command->symbol_name},
               {algorithm_text(command->algorithm)},
               {value_text(command->value, size), true},
               {summed_text(*command)},
               {initial, true},
               {alternative, true}});
  }
  write_list_table(table, html);
}

}  // namespace linker
