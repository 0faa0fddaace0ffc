// The call-graph records of the processors with static overlay: function
// definitions of the 8-bit form, function references and call sites.
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/function_index.h"
#include "linker/input/function_records.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "linker/input/symbol_records.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

using namespace vorda;

// The new call is not linked to anything yet; the caller puts it on a list.
call_record* call_to(std::uint32_t callee) {
  auto* call = new_run_record<call_record>();
  call->callee = callee;
  return call;
}

// A count byte and that many function indexes: the overlay calls, or with
// the stack flag the stack calls.
void read_function_list(ModuleReading& r, function_info_record& record, bool stack_calls) {
  const std::uint8_t count = read_n1(r);
  call_record*& list = stack_calls ? record.stack_calls : record.overlay_calls;
  for (std::uint8_t i = 0; i < count; ++i) {
    // Each call goes to the front, so the list runs against the order of the record: indexes 3, 5
    // are kept as 5, 3.
    call_record* call = call_to(read_n1(r));
    call->next = list;
    list = call;
  }
}

// The two 51 forms carry the index in one byte, the other tags in two. Taking the wrong width
// would shift every later read of the record.
std::uint32_t function_index(ModuleReading& r, std::uint8_t tag) {
  const bool short_form = tag == t_ref_fn51 || tag == t_push_ifn51;
  return short_form ? read_n1(r) : read_n2(r);
}

}  // namespace

// Reads the definition of a function in stream order: part, value, name, eight size words, the
// function's own index and its call list. Each read moves the stream on, so the order of the
// statements is the record's layout.
void handle_ldef_fn51(ModuleReading& r, std::uint8_t) {
  auto* record = new_run_record<function_info_record>();
  const std::uint8_t part = read_n1(r);
  record->value = CheckedInt64::FromUnsigned32(read_n2(r));
  record->name = get_plain_name(read_s1(r));
  // Words 0 to 3 are the local sizes and 4 to 7 the parameter sizes. The first word of each half
  // holds a size in its low byte only; its high byte carries flags. A first word of 0x0512 means a
  // local size of 0x12 and frame flags 0x05, which set kFunctionFlag0080 and kFunctionFlag0200.
  std::uint16_t numbers[8];
  for (std::uint16_t& n : numbers) n = read_n2(r);
  const std::uint8_t frame_flags = numbers[0] >> 8;
  record->flags = kFunctionDefined;
  if (frame_flags & 0x01) record->flags |= kFunctionFlag0080;
  if (frame_flags & 0x02) record->flags |= kFunctionFlag0100;
  if (frame_flags & 0x04) record->flags |= kFunctionFlag0200;
  record->static_local_sizes.Set(0, numbers[0] & 0xFF);
  record->static_parameter_sizes.Set(0, numbers[4] & 0xFF);
  for (int i = 1; i < 4; ++i) {
    record->static_local_sizes.Set(i, numbers[i]);
    record->static_parameter_sizes.Set(i, numbers[4 + i]);
  }
  // Part 0xFF says that the value belongs to no part, so it is kept as not relative with part
  // number 0.
  record->relative = part == 0xFF ? 0 : 1;
  record->part_number = part == 0xFF ? 0 : part;
  record->module = r.module;
  const std::uint8_t index = read_n1(r);
  register_function_index(r, index, record, record->name);
  // The top bit of the first parameter word decides which of the two lists the calls join.
  read_function_list(r, *record, (numbers[4] & 0x8000) != 0);
}

// Unlike a definition, this record has no part, value or local sizes, and kFunctionDefined is not
// set. Its name passes through the alias map first, and the function is also entered as a
// reference of this module.
void handle_xdef_fn51(ModuleReading& r, std::uint8_t) {
  auto* record = new_run_record<function_info_record>();
  record->name = get_plain_name(map_alias_name(std::string(read_s1(r))));
  std::uint16_t numbers[4];
  for (std::uint16_t& n : numbers) n = read_n2(r);
  record->static_parameter_sizes.Set(0, numbers[0] & 0xFF);
  for (int i = 1; i < 4; ++i) record->static_parameter_sizes.Set(i, numbers[i]);
  const std::uint8_t index = read_n1(r);
  register_function_index(r, index, record, record->name);
  read_function_list(r, *record, (numbers[0] & 0x8000) != 0);
  add_function_reference(r, *record);
}

// Only the kind byte has an effect: it leaves a data size of 2 for kinds 2, 6, 12 and 13, and of 1
// for the rest. The fields before it are read just to get past them, the first being one byte wide
// in the 51 form and two otherwise.
void handle_prm_arg_bl(ModuleReading& r, std::uint8_t tag) {
  if (tag == t_prm_arg_bl51) {
    read_n1(r);
  } else {
    read_n2(r);
  }
  read_n2(r);
  const std::uint8_t kind = read_n1(r);
  r.read.data_size = kind == 2 || kind == 6 || kind == 12 || kind == 13 ? 2 : 1;
}

void handle_ref_fn(ModuleReading& r, std::uint8_t tag) {
  add_function_reference(r, function_of_index(function_index(r, tag)));
}

void handle_ref_fn_tiny(ModuleReading& r, std::uint8_t) {
  const std::uint16_t index = read_n2(r);
  function_info_record* record = find_function_of_index(index);
  // An index without a function is error 87, and the record then has no further effect.
  if (record == nullptr) {
    diag_number_arg(6, index);
    report_error(87);
    return;
  }
  record->flags |= kFunctionTiny;
  add_function_reference(r, *record);
}

void handle_push_ifn(ModuleReading& r, std::uint8_t tag) {
  const std::uint32_t index = function_index(r, tag);
  function_info_record* record = find_function_of_index(index);
  // As with the tiny reference, an unknown index ends in an error, here 66, before any flag is
  // set.
  if (record == nullptr) {
    diag_number_arg(6, static_cast<std::int32_t>(index));
    report_error(66);
    return;
  }
  record->flags |= kFunctionReferencedIndirectly | kFunctionIndirect;
  add_function_reference(r, *record);
}

// A call site: the caller's call with the stack sizes of two frame-size
// sets added entry by entry.
void handle_src_call(ModuleReading& r, std::uint8_t) {
  const std::uint16_t caller = read_n2(r);
  const std::uint16_t callee = read_n2(r);
  const std::uint16_t flags = read_n2(r);
  function_info_record& record = function_of_index(caller);
  call_record* call = call_to(callee);
  call_record** list = &record.stack_calls;
  // With bit 0 set the call is indirect: the callee read from the record is replaced by 0 and the
  // call goes to the caller's indirect list instead of its stack calls.
  if (flags & 1) {
    call->callee = 0;
    list = &record.indirect_calls;
  }
  call->next = *list;
  *list = call;
  size_vector first;
  size_vector second;
  // The two frame-size sets come after the call's own fields, so the reader has to step to the
  // next tag before reading them.
  next_record_tag(r);
  read_frame_size_set(r, nullptr, &first);
  read_frame_size_set(r, nullptr, &second);
  const std::size_t count = std::max(first.Count(), second.Count());
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    // Entries that are zero in both sets are left unset. Sets of {4, 0} and {2, 0} store 6 at
    // index 0 and nothing at index 1.
    if (first.Get(n) != 0 || second.Get(n) != 0) call->stack_sizes.Set(n, first.Get(n) + second.Get(n));
  }
  r.tag_pending = true;
}

}  // namespace linker
