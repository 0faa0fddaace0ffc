#include "linker/input/record_loop.h"

#include <array>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/processor.h"
#include "linker/input/record_cases.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_index.h"
#include "linker/input/expression_end.h"
#include "linker/input/location.h"

namespace linker {
namespace {

using K = RecordCase;

struct CaseHandler {
  RecordCase kind;
  RecordHandler handler;
};

void handle_skip(ModuleReading& r, std::uint8_t tag) { skip_record_after(r, tag, 0); }
void handle_misplaced(ModuleReading&, std::uint8_t tag) { misplaced_tag(tag); }

// In the order of RecordCase.
constexpr CaseHandler kHandlers[] = {
    {K::kMisplaced, handle_misplaced},
    {K::kSkip, handle_skip},
    {K::kBeginModule, handle_begin_module},
    {K::kEndOfFile, handle_end_of_file},
    {K::kErrorTag, handle_error_tag},
    {K::kVersion, handle_version},
    {K::kAux, handle_aux},
    {K::kAux1, handle_aux1},
    {K::kDebug, handle_debug},
    {K::kDefPtrTypes, handle_def_ptr_types},
    {K::kEndAbs, handle_end_record},
    {K::kEndRel, handle_end_record},
    {K::kEndRel1, handle_end_record},
    {K::kEnd, handle_end_record},
    {K::kSegOld, handle_seg_old},
    {K::kSeg, handle_seg},
    {K::kSegAbs, handle_seg_abs},
    {K::kOrgRel, handle_org_rel},
    {K::kOrgRel1, handle_org_rel},
    {K::kOrgAbs, handle_org_abs},
    {K::kAbsData, handle_abs_data},
    {K::kAbsVar, handle_abs_var},
    {K::kAbsBlock, handle_abs_block},
    {K::kItemPart, handle_item_part},
    {K::kItemBound, handle_item_bound},
    {K::kItemExternal, handle_item_external},
    {K::kItemExternal24, handle_item_external24},
    {K::kRelFi8, handle_fixup_item},
    {K::kExtFi8, handle_fixup_item},
    {K::kPushExt, handle_push_ext},
    {K::kPushRel, handle_push_rel},
    {K::kPushBound, handle_push_bound},
    {K::kOperand4, handle_operand4},
    {K::kOperand8, handle_operand8},
    {K::kNoOperand, handle_no_operand},
    {K::kStackError, handle_stack_error},
    {K::kDropMask, handle_drop_mask},
    {K::kTry, handle_try},
    {K::kMacroDef, handle_macro_def},
    {K::kMacroRef, handle_macro_ref},
    {K::kSymbolDef, handle_symbol_def},
    {K::kSymbolDef1, handle_symbol_def},
    {K::kSymbolDef2, handle_symbol_def},
    {K::kExtDef, handle_old_symbol},
    {K::kPubAbs, handle_old_symbol},
    {K::kPubRel, handle_old_symbol},
    {K::kLocAbs, handle_old_symbol},
    {K::kLocRel, handle_old_symbol},
    {K::kType, handle_type},
    {K::kScopedName, handle_scoped_name},
    {K::kTextMacro, handle_text_macro},
    {K::kSizeType, handle_size_type},
    {K::kMemInfo, handle_mem_info},
    {K::kAttrName, handle_attr_name},
    {K::kCallFrameInfo, handle_call_frame_info},
    {K::kStatementInfo, handle_statement_info},
    {K::kLineSequence, handle_line_sequence},
    {K::kResourceTuple, handle_resource_tuple},
    {K::kFile, handle_file},
    {K::kFileRef, handle_file_ref},
    {K::kNewFile, handle_new_file},
    {K::kSrcStat, handle_src_stat},
    {K::kSourceRange, handle_source_range},
    {K::kBlockBegin, handle_block_begin},
    {K::kBlockBegin1, handle_block_begin},
    {K::kFuncBegin, handle_func_begin},
    {K::kFuncBegin1, handle_func_begin},
    {K::kBlockBegin3, handle_block_begin3},
    {K::kBlockEnd, handle_block_end},
    {K::kLdefFn51, handle_ldef_fn51},
    {K::kXdefFn51, handle_xdef_fn51},
    {K::kPrmArgBl, handle_prm_arg_bl},
    {K::kRefFn, handle_ref_fn},
    {K::kRefFnTiny, handle_ref_fn_tiny},
    {K::kPushIfn, handle_push_ifn},
    {K::kSrcCall, handle_src_call},
    {K::kSubDefFuncTop, handle_sub_def_func_top},
    {K::kSubDefObjAttrTop, handle_sub_def_obj_attr_top},
};

constexpr bool handlers_in_case_order() {
  if (std::size(kHandlers) != static_cast<std::size_t>(RecordCase::kCount_)) return false;
  for (std::size_t i = 0; i < std::size(kHandlers); ++i) {
    if (static_cast<std::size_t>(kHandlers[i].kind) != i) return false;
  }
  return true;
}
static_assert(handlers_in_case_order(), "one handler per record case, in case order");

// The records of the 8-bit call-graph form belong to the first processor
// group, the others to either group.
bool call_graph_record_allowed(std::uint8_t tag) {
  const std::int32_t cpu = selected_cpu_row();
  if (tag >= vorda::t_ldef_fn51 && tag <= vorda::t_push_ifn51) return cpu_in_set_a(cpu);
  return cpu_in_set_a_or_b(cpu);
}

RecordCase effective_case(std::uint8_t tag, RecordCase kind) {
  if (kind == RecordCase::kMisplaced) return kind;
  const vorda::RecordRow* row = record_index().Row(tag);
  if (row == nullptr) return kind;  // 0xDD and 0xFF
  switch (row->place) {
    case vorda::RecordPlace::kOldVersionsOnly:
      return loader_state().rules.new_records_only ? RecordCase::kMisplaced : kind;
    case vorda::RecordPlace::kCallGraphOnly:
      return call_graph_record_allowed(tag) ? kind : RecordCase::kMisplaced;
    case vorda::RecordPlace::kNotInModule:
      return RecordCase::kMisplaced;
    case vorda::RecordPlace::kAnyVersion:
      return kind;
  }
  return kind;
}

}  // namespace

void misplaced_tag(std::uint8_t tag) {
  diag_record_tag_arg(tag);
  report_error(8);
  fatal_exit();  // even with the error's severity lowered, the record cannot be read over
}

void corrupt_input_file(const char* what) {
  diag_text_arg(5, what);
  report_error(113);
  fatal_exit();
}

void unexpected_end_of_file() {
  report_error(1);
  fatal_exit();
}

void next_record_tag(ModuleReading& r) {
  r.read.tag = stream_read_byte(*r.stream);
  if (r.stream->end_of_file) unexpected_end_of_file();
}

void load_record(ModuleReading& r) {
  const std::uint8_t tag = r.read.tag;
  const TagCase& tag_case = kTagCases[tag];
  const RecordCase kind = effective_case(tag, tag_case.kind);
  if (tag_case.expression && kind != RecordCase::kMisplaced) collect_byte(r, tag);

  const std::int32_t depth_before = r.expression.depth;
  r.expression.depth += tag_case.depth;
  r.read.data_size = tag_case.data_size;
  r.tag_pending = false;
  kHandlers[static_cast<std::size_t>(kind)].handler(r, tag);
  if (r.stream->end_of_file) unexpected_end_of_file();

  if (depth_before != 0 && r.expression.depth == 0) end_expression(r);
  advance_location(r);
  if (r.read.end_reached || r.tag_pending) return;
  next_record_tag(r);
}

}  // namespace linker
