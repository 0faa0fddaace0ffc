// The writer through which the type model writes its name and type records
// into the Vorda output, and the output side's symbol-index translator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linker/elf/output_buffer.h"

namespace linker {

struct scoped_name;
struct entry_record;
struct type_ref;

class VoToSymbolIndex {
 public:
  virtual ~VoToSymbolIndex() = default;
  // The symbol's index in the output module.
  virtual std::uint32_t SymbolIndex(const scoped_name* symbol) = 0;
};

// Writer flags that the type model reads.
inline constexpr std::uint32_t kTanNamesAsNumbers = 0x08;  // names as 32-bit output numbers
inline constexpr std::uint32_t kTanNewFormat = 0x20;       // varint type indexes, full templates

class VordaOutTanOut {
 public:
  VordaOutTanOut(object_format_output_buffer& buffer, std::uint32_t flags)
      : buffer_(buffer), flags_(flags) {}
  virtual ~VordaOutTanOut() = default;

  std::uint32_t Flags() const { return flags_; }

  virtual void Byte(std::uint32_t value);            // 0
  virtual void Word16(std::uint32_t value);          // 1: high byte first
  virtual void Word32(std::uint32_t value);          // 2: high half first
  virtual void Varint(std::uint64_t value);          // 3
  virtual void Bytes(const std::uint8_t* data, std::size_t size);  // 4
  // 5: a length byte and the text; a text of 256 characters or more is cut
  // to 255, with warning 58 the first time in a run.
  virtual void Text8(std::string_view text);
  // 6: the output type index of a reference: a basic code as it is (the
  // versions written here keep every code), a record its output number.
  // Without name indexes (flag 0x08) a typedef cannot be written, and the
  // type it names stands in its place.
  virtual std::uint32_t OutputTypeIndex(const type_ref& type);
  // The output number of a name (flag 0x08); 0xFFFFFFFF for none. Only
  // the type writer numbers names (VordaNameNumbers) and overrides it.
  virtual std::uint32_t NameIndex(const scoped_name* name);

 private:
  object_format_output_buffer& buffer_;
  std::uint32_t flags_;
};

// Warning 58 is given once per run; this starts a run.
void reset_vorda_output_warnings();

}  // namespace linker
