/*
 * Creates call-frame records and the COMMON blocks they share, and orders COMMONs by value. A
 * record builds its own instruction data on the names block of its COMMON and keeps a reference to
 * that COMMON. A COMMON is either a base with its own factors or an extension that forwards such
 * questions to its base, so the getters and ReplayInitial walk the chain by recursion. Equality
 * and less come from one three-way comparison, which keeps the two consistent.
 */
#include "linker/debuginfo/cfi_frame_info.h"

#include "linker/debuginfo/cfi_rule_state.h"

namespace linker {

// The base class is initialised before the members, so common is read for its names block before
// it is moved into common_. It must not be null.
OgCallFrameInfo::OgCallFrameInfo(RcPtr<const Common> common, std::uint32_t code_size,
                                 CfiFunctionReference function)
    : OgCallFrameInfoData(common->NamesRef()),
      common_(std::move(common)),
      code_size_(code_size),
      function_(std::move(function)) {}

OgCallFrameInfo::OgCallFrameInfo(const OgCallFrameInfo&) = default;
OgCallFrameInfo::~OgCallFrameInfo() = default;

std::unique_ptr<OgCallFrameInfo> OgCallFrameInfo::Clone() const {
  // std::make_unique cannot reach the private copy constructor, so new is called here.
  return std::unique_ptr<OgCallFrameInfo>(new OgCallFrameInfo(*this));
}

void OgCallFrameInfo::translate_range_list(VoLabelTransformer& translator) {
  for (VoLabel& label : labels_) label = translator.Transform(label);
}

RcPtr<CfiCommon> CfiCommon::MakeBase(RcPtr<const CfiNamesBlock> names,
                                     std::uint32_t code_alignment, std::int32_t data_alignment,
                                     const CfiResource& return_address, std::int32_t memory_kind,
                                     OgCallFrameInfoData initial) {
  RcPtr<Common> common(new Common(std::move(names), std::move(initial)));
  common->code_alignment_ = code_alignment;
  common->data_alignment_ = data_alignment;
  // Only the address is kept: the resource must outlive this COMMON.
  common->return_address_ = &return_address;
  common->memory_kind_ = memory_kind;
  return common;
}

RcPtr<CfiCommon> CfiCommon::MakeExtended(RcPtr<const Common> base,
                                         RcPtr<const CfiNamesBlock> names,
                                         OgCallFrameInfoData initial) {
  RcPtr<Common> common(new Common(std::move(names), std::move(initial)));
  // The factors, return address and memory kind keep their defaults here, because the getters turn
  // to base_ once it is set.
  common->base_ = std::move(base);
  return common;
}

std::uint32_t CfiCommon::CodeAlignment() const {
  return base_ ? base_->CodeAlignment() : code_alignment_;
}
std::int32_t CfiCommon::DataAlignment() const {
  return base_ ? base_->DataAlignment() : data_alignment_;
}
const CfiResource& CfiCommon::ReturnAddress() const {
  return base_ ? base_->ReturnAddress() : *return_address_;
}
std::int32_t CfiCommon::MemoryKind() const { return base_ ? base_->MemoryKind() : memory_kind_; }

void CfiCommon::ReplayInitial(OgCallFrameInfoRowBuilder& builder) const {
  // The base goes first, so a rule of the extension about the same resource arrives later and can
  // replace it.
  if (base_) base_->ReplayInitial(builder);
  replay_single_row(initial_, builder);
}

namespace {

template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int compare_commons(const CfiCommon& a, const CfiCommon& b);

int compare_own(const CfiCommon& a, const CfiCommon& b) {
  if (&a.Names() != &b.Names()) {
    if (cfi_names_block_less(a.Names(), b.Names())) return -1;
    if (cfi_names_block_less(b.Names(), a.Names())) return 1;
  }
  if (cfi_stream_less(a.Initial(), b.Initial())) return -1;
  if (cfi_stream_less(b.Initial(), a.Initial())) return 1;
  return 0;
}

int compare_return_addresses(const CfiResource& a, const CfiResource& b) {
  if (&a == &b) return 0;
  if (cfi_resource_less(a, b)) return -1;
  return cfi_resource_less(b, a) ? 1 : 0;
}

int compare_commons(const CfiCommon& a, const CfiCommon& b) {
  if (&a == &b) return 0;
  const bool a_extended = a.Base() != nullptr, b_extended = b.Base() != nullptr;
  if (a_extended != b_extended) return a_extended ? -1 : 1;
  if (a_extended) {
    // Inherited values need no test of their own, since this recursion compares them in the bases.
    // Code alignments 1 and 4 at the bottom give -1, which decides the result before the
    // extensions' names or rules are read.
    if (const int c = compare_commons(*a.Base(), *b.Base()); c != 0) return c;
    return compare_own(a, b);
  }
  if (const int c = three_way(a.CodeAlignment(), b.CodeAlignment()); c != 0) return c;
  if (const int c = three_way(a.DataAlignment(), b.DataAlignment()); c != 0) return c;
  if (const int c = compare_return_addresses(a.ReturnAddress(), b.ReturnAddress()); c != 0)
    return c;
  if (const int c = three_way(a.MemoryKind(), b.MemoryKind()); c != 0) return c;
  return compare_own(a, b);
}

}  // namespace

bool cfi_common_equal(const CfiCommon& a, const CfiCommon& b) { return compare_commons(a, b) == 0; }
bool cfi_common_less(const CfiCommon& a, const CfiCommon& b) { return compare_commons(a, b) < 0; }

}  // namespace linker
