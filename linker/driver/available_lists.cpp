#include "linker/driver/available_lists.h"

#include <vector>

#include "linker/driver/column_list.h"
#include "linker/driver/processor_tables.h"

namespace linker {

// The named processors whose family is not hidden; hidden ones are still
// accepted by "-c". The formats' list lives with the format tables.
std::string list_available_cpus() {
  std::vector<std::string> names;
  for (const CpuRow& row : kCpuTable) {
    if (row.name == nullptr || kFamilyTable[row.family_row].hidden) continue;
    names.emplace_back(row.name);
  }
  return "\nAvailable CPUs:" + list_in_columns(std::move(names));
}

}  // namespace linker
