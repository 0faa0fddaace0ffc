/*
 * Converts resource tuples, lists of registers with an optional value, between objects and tagged
 * records. Reading appends one tuple per record to a map, whose positions are the numbers that
 * lookup takes, and keeps equal tuples once through the ordered set. Writing gives each new tuple
 * the next number of its table and returns the old number for one already written. Both directions
 * share the flag word below, so a change to its layout must be made in both.
 */
#include "linker/debuginfo/resource_tuple.h"

#include "linker/debuginfo/byte_reader.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// The count code sits in bits 2 to 5 and is therefore a multiple of 4. Three elements with a value
// in the default space give 8 + 1 + 2 = 11.
enum : std::uint32_t {
  kHasValue = 0x01,
  kDefaultSpace = 0x02,
  kCountCodeMask = 0x3C,
  kCountFollows = 20,  // the count code whose count is written
};

// Element counts of the count codes 0, 4, 8, 12 and 16.
constexpr std::uint32_t kCountOfCode[] = {1, 2, 3, 4, 8};

// Counts outside the table, 0 and 5 among them, get the code that has the count written out.
std::uint32_t count_code_of(std::size_t count) {
  for (std::uint32_t i = 0; i < std::size(kCountOfCode); ++i) {
    if (kCountOfCode[i] == count) return i * 4;
  }
  return kCountFollows;
}

}  // namespace

// Orders by elements, then tuples without a value before those with one, then by value. The value
// is compared only when both have one, so a leftover number in a tuple without a value cannot make
// it differ.
bool ResourceTupleLess::operator()(const RcPtr<ResourceTuple>& a,
                                   const RcPtr<ResourceTuple>& b) const {
  if (resource_list_less(a->elements, b->elements)) return true;
  if (resource_list_less(b->elements, a->elements)) return false;
  if (a->has_value != b->has_value) return !a->has_value;
  return a->has_value && a->value < b->value;
}

RcPtr<ResourceTuple> new_resource_tuple() { return make_rc<ResourceTuple>(); }

ModuleTupleMap new_resource_name_map() { return {}; }

void read_resource_tuples(RegisterSpaceLookup& lookup, std::span<const std::uint8_t> payload,
                          ModuleTupleSet& set, ModuleTupleMap& map) {
  ByteReader in(payload, MalformedRecord::kResourceTuple);
  const std::uint32_t flags = in.Uleb32();
  RcPtr<ResourceTuple> tuple = new_resource_tuple();
  if ((flags & kHasValue) != 0) {
    tuple->has_value = true;
    tuple->value = in.Uleb32();
  }
  // With the flag set the payload holds no space number, and 0 is looked up.
  const std::uint32_t space = (flags & kDefaultSpace) != 0 ? 0 : in.Uleb32();
  const std::uint32_t code = flags & kCountCodeMask;
  // The mask lets codes up to 60 through, so this check must come before the table is indexed.
  if (code > kCountFollows) internal_error_diag("Unknown flag in Read operation.");
  const std::uint32_t count = code == kCountFollows ? in.Count() : kCountOfCode[code / 4];

  const std::size_t block_at = in.Offset();
  const CfiNamesBlock* block = lookup.NamesBlock(space);
  // Tuples name registers, which only a root block has.
  if (block == nullptr || block->RootOrNull() == nullptr) report_malformed(in.Kind(), block_at);
  tuple->elements.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = in.Offset();
    const CfiResource* element = block->Resource(in.Uleb32());
    if (element == nullptr) report_malformed(in.Kind(), at);
    tuple->elements.push_back(element);
  }
  if (map.size() >= 0xFFFFFFFFu) report_malformed(in.Kind(), 0);
  // An equal tuple already in the set is reused, but the map still grows by one entry, so later
  // records keep their numbers.
  map.push_back(*set.insert(std::move(tuple)).first);
}

RcPtr<ResourceTuple> lookup_resource_tuple(std::uint32_t number, const ModuleTupleMap& map) {
  if (number >= map.size() || !map[number]) {
    internal_error_diag("Resource Tuple Lookup with non-existant regnum.");
  }
  return map[number];
}

ResourceTupleTable create_resource_tuple_table() { return {}; }

std::uint32_t write_resource_tuples(ResourceTupleTable& table, const RcPtr<ResourceTuple>& tuple,
                                    object_format_output_buffer& buffer, std::uint32_t space) {
  if (const auto found = table.numbers.find(tuple); found != table.numbers.end()) {
    return found->second;
  }
  const std::uint32_t code = count_code_of(tuple->elements.size());
  std::uint32_t flags = code;
  if (tuple->has_value) flags |= kHasValue;
  if (space == table.default_space) flags |= kDefaultSpace;

  // Built apart because the payload's length is written in front of it. The fields follow the
  // order in which read_resource_tuples takes them.
  object_format_output_buffer payload;
  put_varint(payload, flags);
  if (tuple->has_value) put_varint(payload, tuple->value);
  if ((flags & kDefaultSpace) == 0) put_varint(payload, space);
  if (code == kCountFollows) put_varint(payload, tuple->elements.size());
  for (const CfiResource* element : tuple->elements) put_varint(payload, element->index);

  buffer.Put(kResourceTupleTag);
  put_varint(buffer, payload.size());
  buffer.Put(payload.bytes().data(), payload.size());
  const std::uint32_t number = table.next++;
  table.numbers.emplace(tuple, number);
  return number;
}

}  // namespace linker
