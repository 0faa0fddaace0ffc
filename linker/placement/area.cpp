#include "linker/placement/area.h"

#include <array>
#include <memory>
#include <set>
#include <tuple>

#include "linker/input/segment_types.h"
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

// Kinds below this have a slot of their own; larger kinds occur rarely and
// are interned like named areas with an empty name.
constexpr std::int32_t kUnnamedSlots = 40;

struct RecordOrder {
  using is_transparent = void;
  bool operator()(const AreaRecord& a, const AreaRecord& b) const {
    return std::tie(a.kind, a.name) < std::tie(b.kind, b.name);
  }
};

// Records live as long as the process, so handles stay valid for the run.
std::array<std::unique_ptr<AreaRecord>, kUnnamedSlots>& unnamed_areas() {
  static std::array<std::unique_ptr<AreaRecord>, kUnnamedSlots> slots;
  return slots;
}

std::set<AreaRecord, RecordOrder>& named_areas() {
  static std::set<AreaRecord, RecordOrder> areas;
  return areas;
}

const AreaRecord* intern(std::int32_t kind, std::string_view name) {
  auto& areas = named_areas();
  return &*areas.insert(AreaRecord{std::string(name), kind}).first;
}

}  // namespace

VoArea VoArea::Get(std::int32_t kind, std::string_view name) {
  if (name.empty()) return FromKind(kind);
  return VoArea(intern(kind, name));
}

VoArea VoArea::FromKind(std::int32_t kind) {
  if (kind < 0 || kind >= kUnnamedSlots) return VoArea(intern(kind, {}));
  auto& slot = unnamed_areas()[static_cast<std::size_t>(kind)];
  if (!slot) slot = std::make_unique<AreaRecord>(AreaRecord{std::string(), kind});
  return VoArea(slot.get());
}

VoArea VoArea::Canonical(VoArea area) {
  if (area.IsNull() || area.Kind() == OgSegmentConstants::BIT) return area;
  const std::int32_t code = segment_type_code_from_index(area.Kind());
  if (code < kFirstSpaceCode || code > kLastSpaceCode) return area;
  const std::int32_t kind = segment_type_index_from_code(canonical_segment_code(code));
  if (kind == area.Kind()) return area;
  return Get(kind, area.Name());
}

bool operator<(VoArea a, VoArea b) {
  if (a.record_ == b.record_) return false;
  if (a.record_ == nullptr) return true;
  if (b.record_ == nullptr) return false;
  return RecordOrder{}(*a.record_, *b.record_);
}

std::string VoArea::Text() const {
  if (record_ == nullptr) return {};
  if (!record_->name.empty()) return '"' + record_->name + '"';
  if (const char* name = OgSegmentConstants::AsmName(record_->kind)) return name;
  // A kind without a segment-type row still needs a readable text.
  return std::to_string(record_->kind);
}

}  // namespace linker
