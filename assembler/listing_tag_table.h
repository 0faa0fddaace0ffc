// What the listing's code column makes of each object tag: value bytes in
// hexadecimal, dots for a field the linker fills, or nothing (pushes,
// operators and checks, whose operands are stepped over).
#pragma once

#include <array>
#include <cstdint>

#include "runtime/toolshared/record_tags.h"

namespace assembler::listing {

enum class TagShow : std::uint8_t {
  illegal,        // no such tag in a code record
  value_bytes,    // `width` value bytes, "%.2X" each
  abs_24,         // four bytes, the first three shown
  block,          // t_abs_block: the fill value repeated
  dots,           // `width` code bytes the linker fills: ".." per byte
  prm_arg,        // ".." or "...." by its code byte
  skip,           // nothing shown; `operands` bytes stepped over
  counted_text,   // nothing shown; a counted text stepped over
};

struct TagEntry {
  TagShow show = TagShow::illegal;
  std::uint8_t width = 0;     // value or field bytes
  std::uint8_t operands = 0;  // operand bytes stepped over after the tag
};

constexpr std::array<TagEntry, 256> make_tag_entries() {
  using namespace vorda;
  std::array<TagEntry, 256> t{};
  for (int tag = 22; tag <= 31; ++tag) t[tag] = {TagShow::dots, 1, 0};
  for (int tag = 32; tag <= 39; ++tag) t[tag] = {TagShow::dots, 2, 0};
  for (int tag = 50; tag <= 53; ++tag) t[tag] = {TagShow::dots, 4, 0};
  for (int tag = 159; tag <= 162; ++tag) t[tag] = {TagShow::dots, 3, 0};
  t[t_abs_8] = {TagShow::value_bytes, 1, 0};
  t[t_abs_16] = {TagShow::value_bytes, 2, 0};
  t[t_abs_32] = {TagShow::value_bytes, 4, 0};
  t[t_abs_24] = {TagShow::abs_24, 3, 4};
  t[t_abs_block] = {TagShow::block, 0, 9};
  t[t_pop_8] = {TagShow::dots, 1, 0};
  t[t_pop_16] = {TagShow::dots, 2, 0};
  t[t_pop_24] = {TagShow::dots, 3, 0};
  t[t_pop_32] = {TagShow::dots, 4, 0};
  t[t_prm_arg_bl51] = {TagShow::prm_arg, 0, 4};
  t[t_ref_fn51] = {TagShow::dots, 2, 1};
  t[t_ref_fnt] = {TagShow::dots, 2, 2};
  t[t_src_stat] = {TagShow::skip, 0, 9};
  for (RecordTag tag : {t_push_ext, t_push_rel, t_push_sfb, t_push_sfe}) t[tag] = {TagShow::skip, 0, 6};
  for (RecordTag tag : {t_push_abs, t_push_pcr, t_lsl, t_lsr, t_load_ind, t_store_ind, t_get_byte})
    t[tag] = {TagShow::skip, 0, 4};
  t[t_check] = {TagShow::skip, 0, 8};
  t[t_QUEST] = {TagShow::skip, 0, 8};
  t[t_stack_error] = {TagShow::counted_text, 0, 0};
  t[t_push_ifn51] = {TagShow::skip, 0, 1};
  for (int tag = 99; tag <= 108; ++tag) t[tag] = {TagShow::skip, 0, 0};
  t[t_swap] = {TagShow::skip, 0, 0};
  t[t_copy] = {TagShow::skip, 0, 0};
  for (int tag = 130; tag <= 144; ++tag) t[tag] = {TagShow::skip, 0, 0};
  for (int tag = 146; tag <= 152; ++tag) t[tag] = {TagShow::skip, 0, 0};
  for (int tag = 154; tag <= 156; ++tag) t[tag] = {TagShow::skip, 0, 0};
  t[t_check2] = {TagShow::skip, 0, 0};
  for (int tag = 169; tag <= 171; ++tag) t[tag] = {TagShow::skip, 0, 0};
  return t;
}

inline constexpr std::array<TagEntry, 256> kTagEntries = make_tag_entries();

static_assert(kTagEntries[vorda::t_abs_8].show == TagShow::value_bytes);
static_assert(kTagEntries[vorda::t_QUEST].operands == 8);

}  // namespace assembler::listing
