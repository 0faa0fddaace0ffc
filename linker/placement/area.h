// Relocation areas: the memory of a segment type, or a named area. An area
// is a handle to an interned record, so equal areas have equal handles for
// the whole run; a null handle means "no area" (plain numbers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace linker {

struct AreaRecord {
  std::string name;   // empty for the unnamed area of a kind
  std::int32_t kind;  // segment-type number (OgSegmentConstants)
};

class VoArea {
 public:
  constexpr VoArea() = default;

  // The named area when the name is not empty, else FromKind(kind).
  static VoArea Get(std::int32_t kind, std::string_view name);
  // The unnamed area of the kind.
  static VoArea FromKind(std::int32_t kind);
  // The area of the memory the selected processor really addresses: BIT
  // stays itself, any other kind becomes the representative type of its
  // address space, keeping the name.
  static VoArea Canonical(VoArea area);

  bool IsNull() const { return record_ == nullptr; }
  explicit operator bool() const { return record_ != nullptr; }
  const AreaRecord* Record() const { return record_; }
  std::int32_t Kind() const { return record_->kind; }
  const std::string& Name() const { return record_->name; }
  bool IsNamed() const { return record_ != nullptr && !record_->name.empty(); }

  // Interning makes handle equality the same as equal kind and name.
  friend bool operator==(VoArea a, VoArea b) { return a.record_ == b.record_; }
  // Null first; then by kind; then by the name's bytes.
  friend bool operator<(VoArea a, VoArea b);

  // A named area prints its name in double quotes, an unnamed one the
  // assembler name of its kind; the null area prints nothing.
  std::string Text() const;

 private:
  explicit VoArea(const AreaRecord* record) : record_(record) {}
  const AreaRecord* record_ = nullptr;
};

}  // namespace linker
