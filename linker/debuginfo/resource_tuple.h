// Resource tuples: a group of registers that together hold one value (the
// register pair of a 16-bit variable on an 8-bit processor), optionally
// with a number attached. Symbols of register variables refer to a tuple by
// its number within the module (t_resource_tuple records, tag 0xD9).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "linker/debuginfo/cfi_names_block.h"
#include "linker/debuginfo/rc_object.h"
#include "linker/elf/output_buffer.h"

namespace linker {

inline constexpr std::uint8_t kResourceTupleTag = 0xD9;

class ResourceTuple : public GeRcObjectShare {
 public:
  std::vector<const CfiResource*> elements;  // registers of a root names block
  bool has_value = false;
  std::uint32_t value = 0;  // meaningful when has_value is set
};

// Tuples compare by their elements, then by has-value and value, so a tuple
// never takes another tuple's value.
struct ResourceTupleLess {
  bool operator()(const RcPtr<ResourceTuple>& a, const RcPtr<ResourceTuple>& b) const;
};

// Turns a register space into the names block that numbers its registers.
class RegisterSpaceLookup {
 public:
  virtual ~RegisterSpaceLookup() = default;
  // Null when the space has no names block.
  virtual const CfiNamesBlock* NamesBlock(std::uint32_t space) = 0;
};

// The module's shared tuples: a tuple read twice is one object.
using ModuleTupleSet = std::set<RcPtr<ResourceTuple>, ResourceTupleLess>;
// Number -> tuple, numbered 0, 1, 2, ... in the order the records are read.
using ModuleTupleMap = std::vector<RcPtr<ResourceTuple>>;

RcPtr<ResourceTuple> new_resource_tuple();
ModuleTupleMap new_resource_name_map();

// Decodes one record payload and gives its tuple the next number of the map.
void read_resource_tuples(RegisterSpaceLookup& lookup, std::span<const std::uint8_t> payload,
                          ModuleTupleSet& set, ModuleTupleMap& map);
// A number the map does not have is the internal error "Resource Tuple
// Lookup with non-existant regnum.".
RcPtr<ResourceTuple> lookup_resource_tuple(std::uint32_t number, const ModuleTupleMap& map);

// The writer's numbering of the tuples of one output module.
struct ResourceTupleTable {
  std::map<RcPtr<ResourceTuple>, std::uint32_t, ResourceTupleLess> numbers;
  std::uint32_t next = 0;
  std::uint32_t default_space = 0;
};
ResourceTupleTable create_resource_tuple_table();

// The tuple's number in the table; the first time a tuple is written its
// record goes to the buffer and it gets the next number.
std::uint32_t write_resource_tuples(ResourceTupleTable& table, const RcPtr<ResourceTuple>& tuple,
                                    object_format_output_buffer& buffer, std::uint32_t space);

}  // namespace linker
