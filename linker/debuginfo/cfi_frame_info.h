// The call-frame information of one function (an instruction stream and a
// frame header) and the COMMON block that many functions share: alignment
// factors, the return-address resource, the memory kind, a names block and
// the rules that hold at the start of every function using it. An extended
// COMMON adds rules and names to another COMMON.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "linker/debuginfo/cfi_stream.h"

namespace linker {

struct scoped_name;

// An object-format label: the first word holds a kind in its low 4 bits
// and an index above them, the second an offset.
struct VoLabel {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t Kind() const { return first & 0x0F; }
  std::uint32_t Index() const { return first >> 4; }
  friend bool operator==(const VoLabel&, const VoLabel&) = default;
};

// Gives the label that stands for a label in the output.
class VoLabelTransformer {
 public:
  virtual ~VoLabelTransformer() = default;
  virtual VoLabel Transform(const VoLabel& label) = 0;
};

struct CfiFunctionReference {
  const scoped_name* symbol = nullptr;
  std::string name;  // only when there is no symbol
};

class OgCallFrameInfo : public OgCallFrameInfoData {
 public:
  class Common;

  OgCallFrameInfo(RcPtr<const Common> common, std::uint32_t code_size,
                  CfiFunctionReference function);
  ~OgCallFrameInfo() override;
  std::unique_ptr<OgCallFrameInfo> Clone() const;

  const RcPtr<const Common>& CommonBlock() const { return common_; }
  std::uint32_t CodeSize() const { return code_size_; }
  const CfiFunctionReference& Function() const { return function_; }
  bool Whole() const { return whole_; }
  void SetWhole(bool whole) { whole_ = whole; }
  const std::vector<VoLabel>& Labels() const { return labels_; }
  void SetLabels(std::vector<VoLabel> labels) { labels_ = std::move(labels); }
  void translate_range_list(VoLabelTransformer& translator);

 private:
  OgCallFrameInfo(const OgCallFrameInfo&);

  RcPtr<const Common> common_;
  std::uint32_t code_size_;
  CfiFunctionReference function_;
  bool whole_ = false;
  std::vector<VoLabel> labels_;
};

class OgCallFrameInfo::Common : public GeRcObjectShare {
 public:
  static RcPtr<Common> MakeBase(RcPtr<const CfiNamesBlock> names, std::uint32_t code_alignment,
                                std::int32_t data_alignment, const CfiResource& return_address,
                                std::int32_t memory_kind, OgCallFrameInfoData initial);
  static RcPtr<Common> MakeExtended(RcPtr<const Common> base, RcPtr<const CfiNamesBlock> names,
                                    OgCallFrameInfoData initial);

  // An extended COMMON answers with its base's values.
  std::uint32_t CodeAlignment() const;
  std::int32_t DataAlignment() const;
  const CfiResource& ReturnAddress() const;
  std::int32_t MemoryKind() const;
  // Null for a base COMMON.
  const Common* Base() const { return base_.get(); }
  const RcPtr<const Common>& BaseRef() const { return base_; }
  const CfiNamesBlock& Names() const { return *names_; }
  const RcPtr<const CfiNamesBlock>& NamesRef() const { return names_; }
  const OgCallFrameInfoData& Initial() const { return initial_; }
  // The rules of the whole chain, the base's first.
  void ReplayInitial(OgCallFrameInfoRowBuilder& builder) const;

 private:
  Common(RcPtr<const CfiNamesBlock> names, OgCallFrameInfoData initial)
      : names_(std::move(names)), initial_(std::move(initial)) {}

  RcPtr<const CfiNamesBlock> names_;
  OgCallFrameInfoData initial_;
  RcPtr<const Common> base_;
  // Base COMMONs only.
  std::uint32_t code_alignment_ = 0;
  std::int32_t data_alignment_ = 0;
  const CfiResource* return_address_ = nullptr;
  std::int32_t memory_kind_ = 0;
};

using CfiCommon = OgCallFrameInfo::Common;
using CfiCommonRef = RcPtr<const CfiCommon>;

// Value equality and the strict order of the block store: extended before
// base; base by code alignment, data alignment, return-address resource,
// memory kind, names block, initial rules; extended by base, names block,
// initial rules.
bool cfi_common_equal(const CfiCommon& a, const CfiCommon& b);
bool cfi_common_less(const CfiCommon& a, const CfiCommon& b);

}  // namespace linker
