// The reader of t_call_frame_info payloads: NAMES sub-records become names
// blocks, COMMON sub-records COMMON blocks (both kept in the reader's tables
// by their numbers, and shared through the run's block store), and each
// frame-data sub-record a decoded frame-data object from which the caller
// builds the function's call-frame information.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "linker/debuginfo/cfi_frame_info.h"

namespace linker {

class CfiBlockStore;
class VoFromSymbolIndex;
struct BlockCollection;
struct stream_M02;

inline constexpr std::uint8_t kCallFrameInfoTag = 0xD4;

// One decoded frame-data record (or the initial instructions of a COMMON
// record, which have no COMMON).
struct CfiFrameData {
  CfiCommonRef common;
  std::uint32_t code_size = 0;
  std::uint32_t function = 0;  // 0 none, else the symbol index + 1
  bool whole = false;
  std::vector<VoLabel> labels;
  std::vector<std::uint8_t> instructions;
  // The resource that holds the return address at function entry, once an
  // instruction has named it.
  const CfiResource* return_address_carrier = nullptr;
};

class OgVordaCfi {
 public:
  class Impl;
  explicit OgVordaCfi(CfiBlockStore* blocks);
  ~OgVordaCfi();
  OgVordaCfi(const OgVordaCfi&) = delete;
  OgVordaCfi& operator=(const OgVordaCfi&) = delete;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<OgVordaCfi> new_cfi_reader_state(CfiBlockStore* blocks);
// Decodes one payload; only frame-data sub-records give an object.
std::unique_ptr<CfiFrameData> read_cfi_sub_tag(OgVordaCfi& reader,
                                               std::span<const std::uint8_t> payload);
// The payload of the t_call_frame_info record whose tag was just read.
std::unique_ptr<CfiFrameData> read_cfi_record(stream_M02& stream, OgVordaCfi& reader);
// Null when the number names no block.
const CfiNamesBlock* get_cfi_names_block(OgVordaCfi& reader, std::uint32_t number);
// A reader of one module's kept NAMES sub-records, decoded in the order kept.
std::unique_ptr<OgVordaCfi> read_collected_cfi(const BlockCollection& kept, CfiBlockStore* blocks);
std::unique_ptr<OgCallFrameInfo> build_call_frame_info(CfiFrameData& data,
                                                       VoFromSymbolIndex& symbols);

// Runs the instructions of the frame data into the target, with the names
// block and the alignment factors in force.
void interpret_cfi_instructions(CfiFrameData& data, OgCallFrameInfoBuilder& target,
                                const RcPtr<const CfiNamesBlock>& names,
                                std::uint32_t code_alignment, std::int32_t data_alignment);

}  // namespace linker
