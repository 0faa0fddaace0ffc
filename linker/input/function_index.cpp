/*
 * Keeps one table slot per function index and turns a use of a function into a reference to its
 * part or external. A slot is null while free, points to a shared marker when taken without a
 * record, or points to a real record. Lookups turn the marker back into null, so other code can
 * tell the two apart only through is_taken_without_record.
 */
#include "linker/input/function_index.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/function_records.h"
#include "linker/input/location.h"
#include "linker/input/plain_names.h"
#include "linker/input/property_array.h"
#include "linker/input/record_loop.h"

namespace linker {
namespace {

// Marks an index taken by a t_sub_def_func outside a symbol: it counts as
// taken but stands for no record.
function_info_record taken_without_record;

}  // namespace

void register_function_index(ModuleReading&, std::uint32_t index, function_info_record* record,
                             scoped_name* name) {
  function_info_record*& slot = loader_state().tables.FunctionSlot(index);
  // The marker is not null, so an index taken without a record is refused as well. The first
  // registration stays in the slot.
  if (slot != nullptr) {
    diag_text_arg(5, plain_name_text(name));
    // The marker has a null name, so it is shown as an empty text.
    diag_text_arg(10, slot == &taken_without_record ? "" : plain_name_text(slot->name));
    report_error(67);
    return;
  }
  slot = record != nullptr ? record : &taken_without_record;
}

function_info_record* find_function_of_index(std::uint32_t index) {
  function_info_record* record = loader_state().tables.FindFunction(index);
  return record == &taken_without_record ? nullptr : record;
}

function_info_record& function_of_index(std::uint32_t index) {
  function_info_record* record = find_function_of_index(index);
  if (record == nullptr) corrupt_input_file("F-INDEX out of range");
  return *record;
}

void add_function_reference(ModuleReading& r, const function_info_record& record) {
  if ((record.flags & kFunctionDefined) != 0) {
    // An absolute function lies in no part of the module.
    if (record.relative) add_part_reference(r, record.part_number);
    return;
  }
  // A function neither defined nor named gives nothing to refer to.
  if (record.name == nullptr) return;
  const auto* head = static_cast<const external_record*>(
      get_property_slot(record.name->properties, kPropertyExternals));
  auto it = r.external_numbers.find(head);
  if (head != nullptr && it != r.external_numbers.end()) add_external_reference(r, it->second);
}

}  // namespace linker

namespace linker {
bool is_taken_without_record(const function_info_record* record) {
  return record == &taken_without_record;
}
}  // namespace linker
