// Local objects added to a function after its declarations were read: the
// optimizer's temporaries. Everything is allocated from the compile's
// arena, so the object outlives the optimizer's own pools and the code
// generator and the debug records can still read it.
#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/debug_records.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/symbol_tree.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

constexpr int kAutoBase = 100000000;
// The block level of a function's outermost locals.
constexpr int kFunctionBlockLevel = 2;

}  // namespace

Am* create_variable_M30(const char* name, Type* type, std::int32_t* frame_size, LocalRecord** locals, bool debug,
                        std::int32_t* counter) {
  if (type == nullptr || frame_size == nullptr || locals == nullptr)
    report_internal_error_M00("create_variable_M30", "No type or frame", 0, 0);
  const auto size = static_cast<std::int64_t>(type_size(type));
  const std::int64_t start = *frame_size < 0 ? 0 : *frame_size;
  // The frame's offsets are counted from kAutoBase in an int.
  if (start + size > static_cast<std::int64_t>(kMaxObjectSize) - kAutoBase) {
    report_error_M00(40);
    fatal_abort_M00();
  }
  auto* am = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
  *am = Am{};
  am->scope_level = kFunctionBlockLevel;
  am->name = lookup_symbol(name);
  // Never allocated statically, whatever -d says: the optimizer's
  // temporary belongs to this call of the function alone.
  am->type = new_type(kQualifier, type, static_cast<std::uint32_t>(run().cfe.attr_dyn_data_default));
  am->storage_class = kAuto;
  am->segment = kFrameSegment;
  am->value = kAutoBase + static_cast<int>(start);
  am->sequence = run().declarations.next_sequence++;
  am->referenced = true;
  *frame_size = static_cast<std::int32_t>(start + size);
  auto* local = static_cast<LocalRecord*>(arena_alloc_M00(sizeof(LocalRecord)));
  *local = LocalRecord{*locals, am, 0, static_cast<int>(kAuto), am->value};
  if (debug && counter != nullptr) local->number = ++*counter;
  *locals = local;
  if (debug) index_local_type(local);
  return am;
}

}  // namespace compiler
