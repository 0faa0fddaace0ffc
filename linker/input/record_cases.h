// What the object reader does with each tag: the handler case, the loader's
// stack-depth step of an expression tag, the bytes the record places at the
// location, and whether the tag byte belongs to a relocation expression.
// Tags without a listed case are misplaced in a module.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/toolshared/record_tags.h"

namespace linker {

// The handler a tag is sent to. Several tags can share one case when they differ only in depth or
// size: the 8, 16, 24 and 32-bit absolute data tags are all kAbsData, with data_size 1, 2, 3 and
// 4.
enum class RecordCase : std::uint8_t {
  // Must stay the first enumerator and the default kind: build() takes it to mean that no row has
  // claimed the tag yet.
  kMisplaced,
  kSkip,  // a record the reader does not act on: read over by its syntax
  // Module frame.
  kBeginModule, kEndOfFile, kErrorTag, kVersion, kAux, kAux1, kDebug, kDefPtrTypes,
  kEndAbs, kEndRel, kEndRel1, kEnd,
  // Segment parts and the location.
  kSegOld, kSeg, kSegAbs, kOrgRel, kOrgRel1, kOrgAbs,
  // Data and relocation items.
  kAbsData, kAbsVar, kAbsBlock, kItemPart, kItemBound, kItemExternal, kItemExternal24,
  // One-byte items with cases of their own, apart from the kItemPart and kItemExternal rows of the
  // same size.
  kRelFi8, kExtFi8,
  // Relocation expressions.
  kPushExt, kPushRel, kPushBound, kOperand4, kOperand8, kNoOperand, kStackError, kDropMask,
  // A macro reference is collected with its expression, but a macro definition is not: the table
  // gives the first an expression row and the second a plain one.
  kTry, kMacroDef, kMacroRef,
  // Symbols, types and names.
  kSymbolDef, kSymbolDef1, kSymbolDef2, kExtDef, kPubAbs, kPubRel, kLocAbs, kLocRel,
  kType, kScopedName, kTextMacro, kSizeType, kMemInfo, kAttrName,
  // Debug records.
  kCallFrameInfo, kStatementInfo, kLineSequence, kResourceTuple,
  // Source files, positions and blocks.
  kFile, kFileRef, kNewFile, kSrcStat, kSourceRange, kBlockBegin, kBlockBegin1, kFuncBegin,
  kFuncBegin1, kBlockBegin3, kBlockEnd,
  // Call graph.
  kLdefFn51, kXdefFn51, kPrmArgBl, kRefFn, kRefFnTiny, kPushIfn, kSrcCall,
  // Sub-definitions met outside a symbol's run.
  kSubDefFuncTop, kSubDefObjAttrTop,
  // One more than the last real case, and so the number of cases; new cases go above it. No row
  // uses it.
  kCount_,
};

// The defaults describe a tag that no row lists: misplaced, no depth step, no bytes, not part of
// an expression.
struct TagCase {
  RecordCase kind = RecordCase::kMisplaced;
  // Net change, operands taken and result together. Push, push, plus and a 16-bit pop step by +1,
  // +1, -1 and -1, so the depth runs 1, 2, 1, 0. A step of -2, as for t_QUEST_VAR, takes three
  // values and leaves one.
  std::int8_t depth = 0;        // step of the expression depth
  // Among expression tags only the pops have a size, since the value reaches the location there.
  // The t_abs_var and t_abs_block rows leave it 0, so for them this field gives no length.
  std::uint8_t data_size = 0;   // bytes placed at the location
  // Not the same as having an expression-like case: the t_li0_8 to t_li5_16 tags use kNoOperand
  // too, yet leave this false.
  bool expression = false;      // the tag byte is collected with its expression
};

namespace record_case_detail {

using namespace vorda;

// Both ends are included, and a single tag is written twice. A range covers every tag value
// between its ends, so it relies on the numbering in record_tags.h: a tag added between t_plus and
// t_xor would silently take their case and depth.
struct Row {
  std::uint8_t first;
  std::uint8_t last;
  TagCase tag_case;
};

// Takes plain ints so that the rows stay short. The casts are needed because braces refuse a
// narrowing conversion; the values in the table, -2 to +1 for depth and 0 to 4 for size, fit the
// small fields.
constexpr TagCase C(RecordCase kind, int depth = 0, int size = 0, bool expression = false) {
  return TagCase{kind, static_cast<std::int8_t>(depth), static_cast<std::uint8_t>(size),
                 expression};
}
// An expression tag.
constexpr TagCase E(RecordCase kind, int depth, int size = 0) {
  // Depth has no default here, so each expression row must state its step, even when it is 0.
  return C(kind, depth, size, true);
}

using K = RecordCase;

// The order of the rows has no effect, because no tag may be claimed by two of them. A tag left
// out is not an error here and stays kMisplaced, so a new tag needs a row before the reader can
// act on it.
inline constexpr Row kRows[] = {
    {t_beg_lib, t_beg_pgm, C(K::kBeginModule)},
    {t_seg_rel, t_seg_com, C(K::kSegOld)},
    {t_ext_def, t_ext_def, C(K::kExtDef)},
    {t_pub_abs, t_pub_abs, C(K::kPubAbs)},
    {t_pub_rel, t_pub_rel, C(K::kPubRel)},
    {t_loc_abs, t_loc_abs, C(K::kLocAbs)},
    {t_loc_rel, t_loc_rel, C(K::kLocRel)},
    {t_li0_8, t_li5_16, C(K::kNoOperand)},
    {t_rel_p8, t_rel_p8, C(K::kItemPart, 0, 1)},
    {t_ext_p8, t_ext_p8, C(K::kItemExternal, 0, 1)},
    {t_sfb_p8, t_sfe_p8, C(K::kItemBound, 0, 1)},
    {t_rel_n8, t_rel_n8, C(K::kItemPart, 0, 1)},
    {t_ext_n8, t_ext_n8, C(K::kItemExternal, 0, 1)},
    {t_sfb_n8, t_sfe_n8, C(K::kItemBound, 0, 1)},
    {t_rel_fi_8, t_rel_fi_8, C(K::kRelFi8, 0, 1)},
    {t_ext_fi_8, t_ext_fi_8, C(K::kExtFi8, 0, 1)},
    {t_rel_p16, t_rel_p16, C(K::kItemPart, 0, 2)},
    {t_ext_p16, t_ext_p16, C(K::kItemExternal, 0, 2)},
    {t_sfb_p16, t_sfe_p16, C(K::kItemPart, 0, 2)},
    {t_rel_n16, t_rel_n16, C(K::kItemPart, 0, 2)},
    {t_ext_n16, t_ext_n16, C(K::kItemExternal, 0, 2)},
    {t_sfb_n16, t_sfe_n16, C(K::kItemPart, 0, 2)},
    {t_rel_s86, t_rel_s86, C(K::kItemPart, 0, 2)},
    {t_ext_s86, t_ext_s86, C(K::kItemExternal, 0, 2)},
    {t_rel_ppcrel, t_rel_ppcrel, C(K::kItemPart, 0, 2)},
    {t_ext_ppcrel, t_ext_ppcrel, C(K::kItemExternal, 0, 2)},
    {t_sfb_ppcrel, t_sfe_ppcrel, C(K::kItemPart, 0, 2)},
    {t_rel_npcrel, t_rel_npcrel, C(K::kItemPart, 0, 2)},
    {t_ext_npcrel, t_ext_npcrel, C(K::kItemExternal, 0, 2)},
    {t_sfb_npcrel, t_sfe_npcrel, C(K::kItemPart, 0, 2)},
    {t_rel_32, t_rel_32, C(K::kItemPart, 0, 4)},
    {t_ext_32, t_ext_32, C(K::kItemExternal, 0, 4)},
    {t_sfb_32, t_sfe_32, C(K::kItemPart, 0, 4)},
    {t_abs_8, t_abs_8, C(K::kAbsData, 0, 1)},
    {t_abs_16, t_abs_16, C(K::kAbsData, 0, 2)},
    {t_abs_32, t_abs_32, C(K::kAbsData, 0, 4)},
    {t_abs_var, t_abs_var, C(K::kAbsVar)},
    {t_org_abs, t_org_abs, C(K::kOrgAbs)},
    {t_org_rel, t_org_rel, C(K::kOrgRel)},
    {t_error, t_error, C(K::kErrorTag)},
    {t_end_abs, t_end_abs, C(K::kEndAbs)},
    {t_end_rel, t_end_rel, C(K::kEndRel)},
    {t_end, t_end, C(K::kEnd)},
    {t_file, t_file, C(K::kFile)},
    {t_src_stat, t_src_stat, C(K::kSrcStat)},
    {t_block_begin, t_block_begin, C(K::kBlockBegin)},
    {t_block_end, t_block_end, C(K::kBlockEnd)},
    {t_type, t_type, C(K::kType)},
    {t_seg, t_seg, C(K::kSeg)},
    {t_symbol_def, t_symbol_def, C(K::kSymbolDef)},
    {t_macro, t_macro, C(K::kTextMacro)},
    {t_size_type, t_size_type, C(K::kSizeType)},
    {t_func_begin, t_func_begin, C(K::kFuncBegin)},
    {t_debug, t_debug, C(K::kDebug)},
    {t_aux, t_aux, C(K::kAux)},
    {t_aux_1, t_aux_1, C(K::kAux1)},
    {t_pop_8, t_pop_8, E(K::kNoOperand, -1, 1)},
    {t_pop_16, t_pop_16, E(K::kNoOperand, -1, 2)},
    {t_pop_32, t_pop_32, E(K::kNoOperand, -1, 4)},
    {t_push_ext, t_push_ext, E(K::kPushExt, +1)},
    {t_push_rel, t_push_rel, E(K::kPushRel, +1)},
    {t_push_sfb, t_push_sfe, E(K::kPushBound, +1)},
    {t_push_abs, t_push_pcr, E(K::kOperand4, +1)},
    {t_plus, t_xor, E(K::kNoOperand, -1)},
    {t_neg, t_not, E(K::kNoOperand, 0)},
    {t_lsl, t_lsr, E(K::kOperand4, 0)},
    {t_swap, t_swap, E(K::kNoOperand, 0)},
    {t_copy, t_copy, E(K::kNoOperand, +1)},
    {t_load_ind, t_load_ind, E(K::kOperand4, +1)},
    {t_store_ind, t_store_ind, E(K::kOperand4, 0)},
    {t_check, t_check, E(K::kOperand8, 0)},
    {t_abs_block, t_abs_block, C(K::kAbsBlock)},
    {t_ldef_fn51, t_ldef_fn51, C(K::kLdefFn51)},
    {t_xdef_fn51, t_xdef_fn51, C(K::kXdefFn51)},
    {t_prm_arg_bl51, t_prm_arg_bl51, C(K::kPrmArgBl)},
    {t_ref_fn51, t_ref_fn51, C(K::kRefFn, 0, 2)},
    {t_push_ifn51, t_push_ifn51, C(K::kPushIfn)},
    {t_GT, t_NE, E(K::kNoOperand, -1)},
    {t_BNOT, t_LTEST, E(K::kNoOperand, 0)},
    {t_LAND, t_LXOR, E(K::kNoOperand, -1)},
    {t_QUEST, t_QUEST, E(K::kOperand8, 0)},
    {t_QUEST_VAR, t_QUEST_VAR, E(K::kNoOperand, -2)},
    {t_push_YEAR, t_push_SECOND, E(K::kNoOperand, +1)},
    {t_get_byte, t_get_byte, E(K::kOperand4, 0)},
    {t_LWRD, t_HWRD, E(K::kNoOperand, 0)},
    {t_delete_tos, t_delete_tos, E(K::kNoOperand, -1)},
    {t_stack_error, t_stack_error, E(K::kStackError, 0)},
    {t_check2, t_check2, E(K::kNoOperand, -2)},
    {t_rel_24, t_rel_24, C(K::kItemPart, 0, 3)},
    {t_ext_24, t_ext_24, C(K::kItemExternal24, 0, 3)},
    {t_sfb_24, t_sfe_24, C(K::kItemPart, 0, 3)},
    {t_abs_24, t_abs_24, C(K::kAbsData, 0, 3)},
    {t_pop_24, t_pop_24, E(K::kNoOperand, -1, 3)},
    {t_symbol_def1, t_symbol_def1, C(K::kSymbolDef1)},
    {t_func_begin1, t_func_begin1, C(K::kFuncBegin1)},
    {t_block_begin1, t_block_begin1, C(K::kBlockBegin1)},
    {t_DATE, t_DATE, E(K::kNoOperand, +1)},
    {t_SHR, t_SHL, E(K::kNoOperand, -1)},
    {t_prm_arg_bl, t_prm_arg_bl, C(K::kPrmArgBl)},
    {t_ref_fn, t_ref_fn, C(K::kRefFn, 0, 2)},
    {t_ref_fnt, t_ref_fnt, C(K::kRefFnTiny, 0, 1)},
    {t_push_ifn, t_push_ifn, C(K::kPushIfn)},
    {t_sub_def_func, t_sub_def_func, C(K::kSubDefFuncTop)},
    {t_sub_def_xfunc, t_sub_def_regs, C(K::kSkip)},
    {t_file_ref, t_file_ref, C(K::kFileRef)},
    {t_new_file, t_new_file, C(K::kNewFile)},
    {t_version, t_version, C(K::kVersion)},
    {t_def_ptr_types, t_def_ptr_types, C(K::kDefPtrTypes)},
    {t_push_prm_arg_bl, t_push_prm_arg_bl, C(K::kSkip)},
    {t_sub_def_obj_attr, t_sub_def_obj_attr, C(K::kSubDefObjAttrTop)},
    {t_count, t_count, C(K::kSkip)},
    {t_seg_abs, t_seg_abs, C(K::kSegAbs)},
    {t_mem_info, t_mem_info, C(K::kMemInfo)},
    {t_org_rel1, t_org_rel1, C(K::kOrgRel1)},
    {t_end_rel1, t_end_rel1, C(K::kEndRel1)},
    {t_src_call, t_src_call, C(K::kSrcCall)},
    {t_push_prm_arg_bl1, t_push_prm_arg_bl1, C(K::kSkip)},
    {t_scoped_name, t_scoped_name, C(K::kScopedName)},
    {t_symbol_def2, t_symbol_def2, C(K::kSymbolDef2)},
    {t_source_range, t_source_range, C(K::kSourceRange)},
    {t_block_begin3, t_block_begin3, C(K::kBlockBegin3)},
    {t_umacro_def, t_umacro_def, C(K::kMacroDef)},
    {t_umacro_ref, t_umacro_ref, E(K::kMacroRef, 0)},
    {t_attr_name, t_attr_name, C(K::kAttrName)},
    {t_call_frame_info, t_call_frame_info, C(K::kCallFrameInfo)},
    {t_statement_info, t_statement_info, C(K::kStatementInfo)},
    {t_source_line_sequence, t_source_line_sequence, C(K::kLineSequence)},
    {t_source_range1, t_source_range1, C(K::kSkip)},
    {t_resource_tuple, t_resource_tuple, C(K::kResourceTuple)},
    {t_try, t_try, E(K::kTry, 0)},
    {0xDD, 0xDD, E(K::kDropMask, 0)},
    {t_asm_mode_change, t_asm_mode_change, C(K::kSkip)},
    {t_vorda_eof, t_vorda_eof, C(K::kEndOfFile)},
};

// Spreads the ranges over one entry per possible tag byte, so that a lookup is a single index. It
// runs at compile time.
constexpr std::array<TagCase, 256> build() {
  std::array<TagCase, 256> cases{};
  for (const Row& row : kRows) {
    // The counter is wider than the tag byte on purpose: in eight bits it would wrap from 255 to
    // 0, and a row ending at 0xFF would never finish. A row whose first tag is above its last adds
    // nothing.
    for (unsigned tag = row.first; tag <= row.last; ++tag) {
      // A throw that is reached cannot be part of a constant expression, so overlapping rows stop
      // the build instead of one replacing the other. Nothing is thrown at run time.
      if (cases[tag].kind != RecordCase::kMisplaced) throw "tag listed twice";
      cases[tag] = row.tag_case;
    }
  }
  return cases;
}

}  // namespace record_case_detail

// Has 256 entries, so any tag byte can index it without a range check. Being constexpr, it forces
// build() and its overlap check to run in the compiler.
inline constexpr std::array<TagCase, 256> kTagCases = record_case_detail::build();

}  // namespace linker
