// The global part's names and types in the Vorda debug output: the kept
// type records of the run as t_type records numbered from 100 and, when
// type records name their names by index, one t_scoped_name record for
// every name they use, all before the first t_type.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "linker/elf/vorda_tan_out.h"
#include "linker/input/type_model.h"

namespace linker {

// Output numbers of the names the types use, from 0 in the order of first
// use; a name's parent is numbered before it.
class VordaNameNumbers {
 public:
  std::uint32_t Add(const scoped_name* name);
  std::uint32_t Find(const scoped_name* name) const;
  const std::vector<const scoped_name*>& Names() const { return names_; }

 private:
  std::unordered_map<const scoped_name*, std::uint32_t> numbers_;
  std::vector<const scoped_name*> names_;
};

class VordaTypeWriter : public VordaOutTanOut {
 public:
  VordaTypeWriter(object_format_output_buffer& buffer, std::uint32_t flags)
      : VordaOutTanOut(buffer, flags) {}
  std::uint32_t NameIndex(const scoped_name* name) override { return numbers_.Find(name); }
  VordaNameNumbers& Numbers() { return numbers_; }

 private:
  VordaNameNumbers numbers_;
};

// One name reference: its output number with name indexes, else a text8
// (empty for none; the entry's own text when its parent is the scope,
// else its full text).
void write_scoped_name(VordaOutTanOut& writer, const name_ref& name, const scoped_name* scope);

// The t_scoped_name records of every numbered name, in number order.
void write_marked_names(VordaTypeWriter& writer);

// The records written: the kept records that the link referenced, in kept
// order. Typedefs are left out without name indexes.
std::vector<const type_record*> output_type_records(bool names_by_index);

// Numbers every name the records use (name indexes only).
void number_type_names(VordaTypeWriter& writer, const std::vector<const type_record*>& records);

// One t_type record.
void write_type_record(VordaTypeWriter& writer, const type_record& record);

}  // namespace linker
