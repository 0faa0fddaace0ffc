#include "linker/input/record_index.h"

#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/format/record_table.h"

namespace linker {
namespace {

vorda::RecordIndex the_index;
bool built = false;

const char* record_name(std::int32_t tag) {
  if (tag < 0 || tag > 0xFF) return nullptr;
  return record_index().Name(static_cast<std::uint8_t>(tag));
}

const char* fault_text(vorda::RecordIndexFault::Kind kind) {
  switch (kind) {
    case vorda::RecordIndexFault::kDuplicateTag: return "duplicate tag in record table";
    case vorda::RecordIndexFault::kDuplicateTypeSubTag: return "duplicate t_type sub-tag";
    case vorda::RecordIndexFault::kDuplicateScopedSubTag: return "duplicate t_scoped_name sub-tag";
    default: return "sub-tag table too large";
  }
}

}  // namespace

void build_record_index_or_fail(std::span<const vorda::RecordRow> rows,
                                std::span<const vorda::SubTagRow> type_rows,
                                std::span<const vorda::SubTagRow> scoped_rows,
                                vorda::RecordIndex& index) {
  vorda::RecordIndexFault fault;
  if (!vorda::build_record_index(rows, type_rows, scoped_rows, index, &fault)) {
    internal_error("init_record_index - M08", fault_text(fault.kind), fault.value, 0);
  }
}

void init_record_index() {
  if (!built) {
    build_record_index_or_fail(vorda::record_rows(), vorda::type_sub_tag_rows(),
                               vorda::scoped_name_sub_tag_rows(), the_index);
    built = true;
  }
  set_record_name_lookup(record_name);
}

const vorda::RecordIndex& record_index() {
  if (!built) init_record_index();
  return the_index;
}

}  // namespace linker
