// Where a declared object of static duration lives: its segment, its
// offset, and the CVM records that reserve its space. Objects with an
// initializer are placed when initializers are compiled; until then such a
// declaration stops the compile at its end, before any output is written.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

constexpr int kConstSegment = 4;
constexpr int kZeroVectorSegment = 3;

CfeData& cfe() { return run().cfe; }

int align_size_of(const Type* t) {
  const CfeData& c = cfe();
  switch (t->kind) {
    case kQualifier: return align_size_of(next_type(t));
    case kArray: return align_size_of(dimension(t)->element);
    case kStruct:
    case kUnion: return c.align_option == -1 || c.align_option == 1 ? c.align_size : 1;
    case kBitField: return static_cast<int>(field(t)->base->word);
    default:
      if (t->kind <= kLastCodePointer || t->kind == kEnum) return static_cast<int>(unqualified_type(t)->word);
      report_internal_error_M00("get_align_size - M21", "no such case", t->kind, 0);
  }
}

// The padding before an object; for the Z80 record there never is any.
int align_offset(int offset, const Type* t) {
  const CfeData& c = cfe();
  if (c.align_option != -1 && c.align_option != 1) return offset;
  const int unit = c.align_size > 0 ? c.align_size : 1;
  switch (c.static_align) {
    case 0: return offset;
    case 1:
      if (align_size_of(t) < unit) return offset;
      [[fallthrough]];
    case 2: return (offset + unit - 1) / unit * unit;
    default: report_internal_error_M00("align_object_M21", "case #1 error", c.static_align, 0);
  }
}

void append_label(Am* label) { append_CVM(kCvmLabel)->left = label; }

// n bytes of space at the end of the segment's list.
void reserve_space(int segment, int memory_index, int n) {
  ModuleState& m = run().module;
  SegmentEntry& s = m.segments[segment];
  const int offset = s.size;
  if (s.reserve_only) {
    CvmRecord* r = append_CVM(kCvmReserve);
    r->parst = segment;
    r->aux = offset + n;
    r->value = n;
  } else if (n >= 256 && segment != 12 + memory_index && segment != kConstSegment) {
    // A long zero run is cleared by the start-up code through the ZVECT table.
    Am* from = new_label_M30(segment, 0);
    Am* to = new_label_M30(segment, 0);
    from->value = offset;
    to->value = offset + n;
    const CfeData& c = cfe();
    const int length = c.zvect_len != 0 ? c.zvect_len : c.addr_size;
    CvmRecord* previous = switch_to_segment(kZeroVectorSegment);
    for (Am* label : {from, to}) {
      CvmRecord* r = append_CVM(-107);
      r->parst = length;
      r->value = reinterpret_cast<std::intptr_t>(label);
    }
    m.segments[kZeroVectorSegment].size += 2 * length;
    restore_list_tail(kZeroVectorSegment, previous);
    append_label(from);
    CvmRecord* gap = append_CVM(kCvmReserve);
    gap->parst = segment;
    gap->aux = offset + n;
    gap->value = n;
    append_label(to);
  } else {
    append_CVM(-106)->aux = n;
  }
  s.size = offset + n;
}

// Met, not placed yet: the compile stops at its end, before any output.
void not_placed(const char* feature) {
  if (run().object.missing_feature == nullptr) run().object.missing_feature = feature;
}

void error_with_name(int n, const Am* am) {
  cfe().msg_text = am->name != nullptr ? am->name->name : "";
  report_error_M00(n);
}

}  // namespace

void alloc_and_init_M21(Am* am, unsigned storage_class, bool initializer) {
  const CfeData& c = cfe();
  if (storage_class == kTypedef || storage_class == kAuto || storage_class == kRegister) return;
  if (run().declarations.block_level != 0) return;
  const Type* t = am->type;
  const int size = static_cast<int>(type_size(t));
  if (storage_class == kExtern) {
    if (c.global_typecheck && size == 0) {
      cfe().msg_text = am->name->name;
      report_warning_M00(27);
    }
    return;
  }
  if (storage_class != kStatic && storage_class != kGlobal) return;
  if (run().diagnostics.error_count != 0) return;
  const Type* bare = unqualified_type(t);
  if ((bare->kind == kStruct || bare->kind == kUnion) && members(bare) == nullptr) {
    error_with_name(64, am);
    return;
  }
  // The compile goes on, so an initializer's own diagnostics still come.
  if (initializer) return not_placed("initializer");
  const std::uint32_t word = t->kind == kQualifier ? t->word : 0;
  if (word & 0xFC00) return not_placed("memory attribute");
  int memory_index = 0;
  if ((word & 0x1F0) != 0) memory_index = 3 * (static_cast<int>(word & 0x1F0) - 0x110) / 16;
  if (memory_index < 0 || memory_index > 21) memory_index = 0;
  const bool constant = (word & 0x1F0) == static_cast<std::uint32_t>(c.attr_const_data_default) && is_const_object(t);
  const int segment = constant ? kConstSegment : 10 + memory_index;
  CvmRecord* previous = switch_to_segment(segment);
  SegmentEntry& s = run().module.segments[segment];
  if (const int aligned = align_offset(s.size, t); aligned > s.size) reserve_space(segment, memory_index, aligned - s.size);
  am->segment = segment;
  am->value = s.size;
  append_label(am);
  if (size == 0)
    error_with_name(64, am);
  else
    reserve_space(segment, memory_index, size);
  restore_list_tail(segment, previous);
}

}  // namespace compiler
