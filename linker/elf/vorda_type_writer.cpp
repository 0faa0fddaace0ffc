/*
 * Turns the kept type records and the names they use into the byte records of the Vorda debug
 * output. With name indexes the order of calls matters: select the records, number their names,
 * write the name records, then the type records. Numbering comes first because a lookup of an
 * unnumbered name is an internal error. The writer's flags decide whether a name goes out as a
 * 32-bit number or as text, and which struct and enum layouts are used. The types' own output
 * numbers must be set beforehand, since this code only reads them.
 */
#include "linker/elf/vorda_type_writer.h"

#include <string>

#include "linker/driver/internal_error.h"
#include "linker/input/type_text.h"

namespace linker {
namespace {

constexpr std::uint8_t kTagType = 0x4A;
constexpr std::uint8_t kTagScopedName = 0xCD;
constexpr std::uint32_t kNoName = 0xFFFFFFFFu;

// Sub-tags of the records written.
enum : std::uint8_t {
  kSubPointer = 0x0F,
  kSubStruct = 0x11,
  kSubUnion = 0x12,
  kSubBits = 0x13,
  kSubFunction1 = 0x23,
  kSubAttribute1 = 0x24,
  kSubArray1 = 0x29,
  kSubEnum = 0x2C,
  kSubTypedef = 0x31,
  kSubPtrToMember = 0x32,
  kSubEnum1 = 0x33,
  kSubStructUnion = 0x34,
  kSubReference = 0x35,
};

bool with_indexes(const VordaOutTanOut& writer) { return (writer.Flags() & kTanNamesAsNumbers) != 0; }

void type_index(VordaOutTanOut& writer, const type_ref& type) {
  writer.Word16(writer.OutputTypeIndex(type));
}

// The text a name stands for when names are texts.
std::string name_text(const scoped_name* name, const scoped_name* scope) {
  if (name == nullptr) return std::string();
  // The short form needs a parent that is absent or is `scope` itself. The record writers below
  // pass a null scope, so a name under a named parent gets its full text.
  if (name->kind == kScopedName && name->text() != nullptr &&
      (name_parent(*name).is_none() || name_parent(*name).name() == scope)) {
    return name->text();
  }
  return scoped_name_text(name);
}

// Unnamed types and members stop here, because Add cannot take null.
void add_name(VordaNameNumbers& numbers, const name_ref& ref) {
  if (ref.name() != nullptr) numbers.Add(ref.name());
}

// The kind sits in the low three bits: a class word of 0x0A gives 2, which is a union.
std::uint8_t aggregate_kind(const type_record& record) { return record.class_word & 7; }

void write_struct_old(VordaTypeWriter& w, const type_record& r) {
  const bool is_union = aggregate_kind(r) == 2;
  w.Byte(is_union ? kSubUnion : kSubStruct);
  write_scoped_name(w, r.name, nullptr);
  w.Word32(r.size);
  // The count comes from the record and the members from the list, so the two must agree for a
  // reader to find the end.
  w.Word16(r.member_count);
  for (const member_node* m = r.members; m != nullptr; m = m->next) {
    // Union members carry no offset in this layout; the sub-tag tells the reader which of the two
    // to expect.
    if (!is_union) w.Word32(m->offset);
    write_scoped_name(w, m->name, nullptr);
    type_index(w, m->type);
  }
}

// One sub-tag serves structs and unions, since the class word goes out whole and carries the kind.
// Offsets are therefore written for union members too.
void write_struct_new(VordaTypeWriter& w, const type_record& r) {
  w.Byte(kSubStructUnion);
  write_scoped_name(w, r.name, nullptr);
  w.Word32(r.class_word);
  w.Word32(r.size);
  w.Word32(r.member_count);
  for (const member_node* m = r.members; m != nullptr; m = m->next) {
    w.Word32(m->offset);
    write_scoped_name(w, m->name, nullptr);
    type_index(w, m->type);
    w.Word32(m->properties);
  }
}

void write_enum(VordaTypeWriter& w, const type_record& r) {
  // The sub-tag tells the reader whether the names that follow are numbers or texts, so it must
  // depend on the same flag as write_scoped_name.
  w.Byte(with_indexes(w) ? kSubEnum1 : kSubEnum);
  type_index(w, r.first);
  write_scoped_name(w, r.name, nullptr);
  w.Word32(static_cast<std::uint32_t>(r.enumerators.size()));
  for (const enumerator& e : r.enumerators) {
    write_scoped_name(w, e.name, nullptr);
    // Only the low 32 bits are kept; a value of -1 goes out as 0xFFFFFFFF.
    w.Word32(static_cast<std::uint32_t>(e.value));
  }
}

void write_function(VordaTypeWriter& w, const type_record& r) {
  w.Byte(kSubFunction1);
  type_index(w, r.first);
  w.Byte(r.function_kind);
  w.Word32(r.attribute_word);
  w.Byte(r.parameter_count);
  for (const parameter_node* p = r.parameters; p != nullptr; p = p->next) type_index(w, p->type);
}

void write_wrapper(VordaTypeWriter& w, const type_record& r) {
  // The model's kind value itself serves as sub-tag here, while the other kinds map to a constant.
  // Changing these two kind values would change the output.
  w.Byte(r.kind());
  w.Byte(r.memory_index);
  type_index(w, r.first);
  w.Word32(r.qualifiers);
  w.Byte(static_cast<std::uint32_t>(r.target_bits.size()));
  w.Bytes(r.target_bits.data(), r.target_bits.size());
}

void write_fields(VordaTypeWriter& w, const type_record& r) {
  switch (r.kind()) {
    case kTypePointer:
      // A pointer marked as a reference gets the same form as a record of the reference kind.
      w.Byte(r.reference_mark != 0 ? kSubReference : kSubPointer);
      type_index(w, r.first);
      return;
    case kTypeReference:
      w.Byte(kSubReference);
      type_index(w, r.first);
      return;
    case kTypeArray: case kTypeArray1:
      w.Byte(kSubArray1);
      type_index(w, r.first);
      w.Word32(r.size);
      w.Word32(r.elements);
      return;
    case kTypeBits:
      w.Byte(kSubBits);
      w.Byte(r.width);
      w.Byte(r.displacement);
      type_index(w, r.first);
      return;
    case kTypeFunction: case kTypeFunction1:
      write_function(w, r);
      return;
    case kTypeAttribute: case kTypeAttribute1:
      w.Byte(kSubAttribute1);
      w.Word32(r.attribute_word);
      type_index(w, r.first);
      return;
    case kTypeDataAttribute: case kTypeFuncAttribute:
      write_wrapper(w, r);
      return;
    case kTypeEnum: case kTypeEnum1:
      write_enum(w, r);
      return;
    case kTypeTypedef:
      w.Byte(kSubTypedef);
      type_index(w, r.first);
      write_scoped_name(w, r.name, nullptr);
      return;
    case kTypePtrToMember:
      w.Byte(kSubPtrToMember);
      type_index(w, r.first);
      type_index(w, r.second);
      type_index(w, r.third);
      return;
    case kTypeStructUnion:
      if (with_indexes(w)) {
        write_struct_new(w, r);
      } else {
        write_struct_old(w, r);
      }
      return;
    default:
      internal_error("write_type_record - M08", "Unknown Sub_tag (11)", r.kind(), 0);
  }
}

// Kind 1 with a text and a parent; the other kinds the loader knows keep
// their own form, the template kinds become a kind-1 name of their full
// text.
void write_name_record(VordaTypeWriter& w, const scoped_name& name) {
  w.Byte(kTagScopedName);
  switch (name.kind) {
    case kScopedOverload:
      // The length counts the bytes after it: 1 for the kind, 4 for the name number and 2 for the
      // type index. It holds only with name indexes, where a name takes a fixed four bytes.
      w.Word32(7);
      w.Byte(kScopedOverload);
      write_scoped_name(w, name.reference->referred, nullptr);
      type_index(w, name.reference->function_type);
      return;
    case kScopedBlock:
      // One byte of kind, four of name number and four of block number.
      w.Word32(9);
      w.Byte(kScopedBlock);
      write_scoped_name(w, name.reference->referred, nullptr);
      w.Word32(name.reference->block_number);
      return;
    default: break;
  }
  const bool plain = name.kind == kScopedName && name.text() != nullptr;
  const std::string text = plain ? std::string(name.text()) : scoped_name_text(&name);
  // A full text from scoped_name_text already spells out the scopes, so a parent is given only
  // beside a name's own text.
  const scoped_name* parent = plain ? name_parent(name).name() : nullptr;
  // The 9 covers the kind byte, the text length and the parent number. A text of 3 characters
  // gives 1 + 4 + 3 + 4 = 12.
  w.Word32(static_cast<std::uint32_t>(text.size()) + 9);
  w.Byte(kScopedName);
  w.Word32(static_cast<std::uint32_t>(text.size()));
  w.Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  w.Word32(parent != nullptr ? w.NameIndex(parent) : kNoName);
}

}  // namespace

// Walks outward from the name until it meets a numbered scope, then numbers the collected chain
// from the outermost in. For c in b in a, with only a numbered as 0, the chain is c, b; b becomes
// 1 and c becomes 2. The name must not be null, or the final lookup throws.
std::uint32_t VordaNameNumbers::Add(const scoped_name* name) {
  const auto found = numbers_.find(name);
  if (found != numbers_.end()) return found->second;
  // Parents first, so that every parent index refers back. Scopes nest a
  // few levels deep; the bound only guards a corrupt chain.
  const scoped_name* chain[64];
  int depth = 0;
  for (const scoped_name* n = name; n != nullptr && depth < 64 && numbers_.count(n) == 0;
       n = n->kind == kScopedName ? name_parent(*n).name()
           : (n->kind == kScopedBlock || n->kind == kScopedOverload) ? n->reference->referred.name()
                                                                     : nullptr) {
    chain[depth++] = n;
  }
  for (int i = depth - 1; i >= 0; --i) {
    // The size is taken before the push, so a name's number is also its position in names_.
    numbers_.emplace(chain[i], static_cast<std::uint32_t>(names_.size()));
    names_.push_back(chain[i]);
  }
  return numbers_.at(name);
}

std::uint32_t VordaNameNumbers::Find(const scoped_name* name) const {
  // Having no name is valid and has its own value; a name that was never passed to Add is an
  // internal error.
  if (name == nullptr) return kNoName;
  const auto found = numbers_.find(name);
  if (found == numbers_.end()) {
    internal_error("write_scoped_name - M08", "name without output number", 0, 0);
  }
  return found->second;
}

void write_scoped_name(VordaOutTanOut& writer, const name_ref& name, const scoped_name* scope) {
  if (with_indexes(writer)) {
    writer.Word32(writer.NameIndex(name.name()));
    return;
  }
  writer.Text8(name_text(name.name(), scope));
}

void write_marked_names(VordaTypeWriter& writer) {
  // A name record does not contain its own number, so its place in this sequence is what gives it.
  for (const scoped_name* name : writer.Numbers().Names()) write_name_record(writer, *name);
}

std::vector<const type_record*> output_type_records(bool names_by_index) {
  std::vector<const type_record*> records;
  for (const type_record* r = global_scope().kept_first; r != nullptr; r = r->next) {
    if (!r->referenced || r->output_number < kFirstTypeIndex) continue;
    if (!names_by_index && r->kind() == kTypeTypedef) continue;
    records.push_back(r);
  }
  return records;
}

void number_type_names(VordaTypeWriter& writer, const std::vector<const type_record*>& records) {
  VordaNameNumbers& numbers = writer.Numbers();
  for (const type_record* r : records) {
    // These are the names that write_fields looks up. A further name written there must be added
    // here as well, or Find fails on it.
    add_name(numbers, r->name);
    for (const member_node* m = r->members; m != nullptr; m = m->next) add_name(numbers, m->name);
    for (const enumerator& e : r->enumerators) add_name(numbers, e.name);
  }
}

void write_type_record(VordaTypeWriter& writer, const type_record& record) {
  writer.Byte(kTagType);
  writer.Word16(record.output_number);
  write_fields(writer, record);
}

}  // namespace linker
