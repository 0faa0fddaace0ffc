// The Vorda writer of call-frame information: NAMES and COMMON blocks are
// numbered per output in the order they are first written (equal blocks
// share one number), frame-data records refer to them by number.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "linker/debuginfo/cfi_frame_info.h"
#include "linker/elf/output_buffer.h"

namespace linker {

class VoToSymbolIndex;

class OgVordaCfiWriter {
 public:
  struct NamesLess {
    bool operator()(const RcPtr<const CfiNamesBlock>& a, const RcPtr<const CfiNamesBlock>& b) const {
      return cfi_names_block_less(*a, *b);
    }
  };
  struct CommonLess {
    bool operator()(const CfiCommonRef& a, const CfiCommonRef& b) const {
      return cfi_common_less(*a, *b);
    }
  };

  std::map<RcPtr<const CfiNamesBlock>, std::uint32_t, NamesLess> names;
  std::map<CfiCommonRef, std::uint32_t, CommonLess> commons;

  // One NAMES record.
  static void Write(const CfiNamesBlock& block, std::uint32_t number,
                    std::optional<std::uint32_t> parent_number, object_format_output_buffer& out);
};

OgVordaCfiWriter* create_cfi_writer_state();
void destroy_cfi_writer_state(OgVordaCfiWriter* writer);

// The block's number, writing the block (its parent chain first) when new.
std::uint32_t call_with_shared_object(OgVordaCfiWriter& writer,
                                      const RcPtr<const CfiNamesBlock>& block,
                                      object_format_output_buffer& out);
// The COMMON's number, writing it (its names block and base first) when new.
std::uint32_t cfi_writer_call(OgVordaCfiWriter& writer, const CfiCommonRef& common,
                              object_format_output_buffer& out);
void write_cfi_common(const CfiCommon& common, std::uint32_t number, std::uint32_t names_number,
                      std::optional<std::uint32_t> base_number, object_format_output_buffer& out);
void write_cfi_frames(VoToSymbolIndex& symbols, const OgCallFrameInfo& frame,
                      std::uint32_t common_number, object_format_output_buffer& out);
// Tag 0xD4, the payload length and the payload.
void put_call_frame_info_record(object_format_output_buffer& out,
                                const object_format_output_buffer& payload);

}  // namespace linker
