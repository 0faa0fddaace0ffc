// The walk over a module's local symbols that the output formats and the
// list file share. It applies "-n" and "-nc" and returns a segment-relative
// symbol as a copy whose address is absolute; the next call overwrites
// that copy. There is one walk at a time for the whole linker.
#pragma once

#include <cstdint>

#include "linker/input/object_model.h"

namespace linker {

// The suppressed mark of a returned copy (local symbols have no other use
// for the entry flags).
inline constexpr std::uint8_t kLocalSuppressed = 0x01;

// The first local (continue_walk false) or the one after the local returned
// last; null at the end. With kind_filter, under "-n", the locals whose
// defining records have the kinds 20, 35 or 43 are still returned from
// modules that carry the kinds (module content flag bit 2).
entry_record* next_module_local(module_record* module, bool continue_walk,
                                bool include_suppressed, bool kind_filter);

// The kind of a local's defining record, or -1 without one. The object
// input installs the lookup once its block records exist; until then no
// local has a defining record.
using LocalDefinitionKind = std::int32_t (*)(const entry_record& local);
void set_local_definition_kind(LocalDefinitionKind lookup);

void reset_module_locals();

}  // namespace linker
