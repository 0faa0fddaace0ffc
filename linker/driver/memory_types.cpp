/*
 * Turns memory names in option text into areas and segment-type codes, and codes back into names.
 * An area name is looked up among the declared relocation areas first and then in the built-in
 * table, so a declaration hides a built-in name. Name readers leave the shared cursor on the
 * terminator; the prefix readers step over the closing one. Built-in lookups depend on the
 * processor selected at the time of the call.
 */
#include "linker/driver/memory_types.h"

#include <cstring>
#include <map>

#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"

namespace linker {
namespace {

struct DeclaredArea {
  VoArea area;
  std::uint8_t address_bits;
};

std::map<std::string, DeclaredArea> relocation_areas;

bool valid_for_selected(const MemoryTypeRow& row) {
  // A row without a processor list holds for all of them.
  if (row.valid_for.count == 0) return true;
  const std::int32_t cpu = selected_cpu_row();
  for (int i = 0; i < row.valid_for.count; ++i) {
    if (row.valid_for.rows[i] == cpu) return true;
  }
  return false;
}

const MemoryTypeRow* builtin_memory_type(const std::string& name) {
  for (const MemoryTypeRow& row : kMemoryTypeTable) {
    if (name == row.name && valid_for_selected(row)) return &row;
  }
  return nullptr;
}

// The text up to the first terminator; false when the text ends first.
bool read_name(const char*& cursor, const char* terminators, std::string& name) {
  // Without a terminator std::strcspn stops at the closing null, which is what the return value
  // tests.
  const char* end = cursor + std::strcspn(cursor, terminators);
  name.assign(cursor, end);
  cursor = end;
  return *end != '\0';
}

}  // namespace

bool parse_memory_type_name(const char*& cursor, const char* terminators, VoArea& area) {
  // Set before anything can fail, so a failed read leaves the area at kind 0, also for the prefix
  // readers that preset kind 1.
  area = VoArea::FromKind(0);
  std::string name;
  if (!read_name(cursor, terminators, name)) {
    report_error(102);
    return false;
  }
  if (auto declared = relocation_areas.find(name); declared != relocation_areas.end()) {
    area = declared->second.area;
    return true;
  }
  const MemoryTypeRow* row = builtin_memory_type(name);
  if (row == nullptr) {
    report_error(102);
    return false;
  }
  area = VoArea::FromKind(row->segment_type);
  return true;
}

bool read_memory_segment_type(const char*& cursor, std::int32_t& segment_type) {
  std::string name;
  if (!read_name(cursor, ")", name)) return false;
  const MemoryTypeRow* row = builtin_memory_type(name);
  if (row == nullptr) {
    report_error(102);
    segment_type = 1;
    return true;
  }
  segment_type = row->segment_type;
  return true;
}

bool read_memory_type_prefix(const char*& cursor, VoArea& area) {
  area = VoArea::FromKind(1);
  if (*cursor != '(') return true;
  ++cursor;
  if (!parse_memory_type_name(cursor, ")", area)) return false;
  ++cursor;
  return true;
}

bool read_placement_prefix(const char*& cursor, PlacementPrefix& prefix) {
  prefix = PlacementPrefix{VoArea::FromKind(1), 1, false};
  if (*cursor != '(') return true;
  ++cursor;
  if (std::strncmp(cursor, "SPLIT-", 6) == 0) {
    prefix.split = true;
    cursor += 6;
  }
  // "(SPLIT-A:B)" gives split, the area of A and the segment type of B; "(A)" takes the type from
  // the kind of A's area.
  if (!parse_memory_type_name(cursor, "):", prefix.area)) return false;
  if (*cursor == ':') {
    ++cursor;
    if (!read_memory_segment_type(cursor, prefix.segment_type)) return false;
    ++cursor;
    return true;
  }
  ++cursor;
  // The kind is read before the canonical area replaces the named one.
  prefix.segment_type = prefix.area.Kind();
  prefix.area = VoArea::Canonical(prefix.area);
  return true;
}

void declare_relocation_area(const std::string& name, VoArea area, std::uint8_t address_bits) {
  // A second declaration of a name replaces the first.
  relocation_areas[name] = DeclaredArea{area, address_bits};
}

bool relocation_areas_declared() { return !relocation_areas.empty(); }

std::uint8_t memory_address_bits(VoArea area) {
  if (!area.IsNamed()) return 32;
  // An area can have a name without being declared here, hence the fallback.
  auto declared = relocation_areas.find(area.Name());
  return declared != relocation_areas.end() ? declared->second.address_bits : 32;
}

std::string memory_type_name(std::int32_t segment_type) {
  for (const MemoryTypeRow& row : kMemoryTypeTable) {
    if (row.segment_type == segment_type && valid_for_selected(row)) return row.name;
  }
  return "- Unspecified -";
}

std::string segment_memory_type_text(VoArea own_area, std::int32_t segment_type) {
  if (own_area.IsNamed()) return own_area.Name();
  return memory_type_name(segment_type);
}

void reset_relocation_areas() { relocation_areas.clear(); }

}  // namespace linker
