/*
 * Turns a record kind and a payload offset into an internal error carrying the decoder's name and
 * its message.
 */
#include "linker/debuginfo/malformed.h"

#include <cstdint>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

struct MalformedText {
  const char* function;
  const char* diagnostic;
};

// Indexed by the value of MalformedRecord, so the rows must keep the order of that enum, and a new
// kind needs its row at the same place.
constexpr MalformedText kTexts[] = {
    {"read_statement_info_record", "Malformed statement info record"},
    {"read_vorda_line_sequence", "Malformed source line sequence record"},
    {"read_location_expression", "Malformed location expression"},
    {"read_resource_tuples", "Malformed resource tuple record"},
    {"read_cfi_record", "Malformed call frame info record"},
};

}  // namespace

void report_malformed(MalformedRecord kind, std::size_t offset) {
  const MalformedText& text = kTexts[static_cast<std::size_t>(kind)];
  internal_error(text.function, text.diagnostic, static_cast<std::int32_t>(offset), 0);
}

}  // namespace linker
