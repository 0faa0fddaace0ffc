// Module-record helpers shared by the object input, the link phase and
// placement: the initial state and number of a module, its byte store of
// sub-definition blocks, its part table and the walk over its entries.
#pragma once

#include <cstdint>

#include "linker/elf/og_buffer.h"
#include "linker/input/object_model.h"
#include "linker/placement/byte_vector.h"

namespace linker {

// Empties every list, vector and flag and gives the next module number.
void init_module_record(module_record& module);
void reset_module_numbers();

// The module whose records are being read (the byte store's owner).
void set_current_module(module_record* module);
module_record* current_module();

// Appends the VAR length and the bytes of a block to the current module's
// byte store; returns the offset of the length.
std::uint32_t append_sub_def_bytes(const ByteVector& block);
// A copy of the block stored at that offset.
ByteVector module_data_block(std::uint32_t offset);

// Fills the part table from the module's parts, sized by the largest part
// number declared.
void index_module_parts(module_record& module);

// Entries marked so are left out unless all entries are asked for: weak
// definitions that lost against another definition.
inline constexpr std::uint8_t kEntryHiddenMask = kEntryOverridden;

class ModuleEntryIterator {
 public:
  ModuleEntryIterator(module_record* module, bool all_entries = false,
                      bool first_list_only = false)
      : module_(module), all_(all_entries), first_only_(first_list_only) {}

  // The next entry, or null at the end: the entries, then (unless only the
  // first list is asked for) the dropped entries.
  entry_record* Next();
  entry_record* Current() const { return current_; }

 private:
  entry_record* SkipHidden(entry_record* entry) const;

  module_record* module_;
  entry_record* current_ = nullptr;
  bool all_;
  bool first_only_;
  bool in_second_ = false;
  bool started_ = false;
};

// A byte sink that appends to a byte vector.
class CopyToByteVector : public OgBuffer::Out {
 public:
  explicit CopyToByteVector(ByteVector& bytes) : bytes_(bytes) {}
  void Put(std::uint8_t byte) override { bytes_.push_back(byte); }

 private:
  ByteVector& bytes_;
};

}  // namespace linker
