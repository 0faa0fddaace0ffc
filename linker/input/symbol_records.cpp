// Symbol definitions: entries, locals, externals, typedefs and enumeration
// constants, in the newer records and the old records of versions 3 and 4.
#include "linker/input/symbol_records.h"

#include <cctype>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/function_records.h"
#include "linker/input/loader_settings.h"
#include "linker/input/module_load_data.h"
#include "linker/input/named_things.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

// Lower indexes stand for basic types and have no mark in the module. From here up they count the
// module's own types, so index 103 is the module's type 3.
constexpr std::uint32_t kFirstModuleType = 100;

// The storage class byte as it stands in a record, so the values are fixed by the input format. A
// byte with no name here reaches the default case of read_symbol_definition, unless the symbol is
// in a block and has ranges.
enum StorageClass : std::uint8_t {
  kAbsoluteEntry = 1,
  kRelativeEntry = 2,
  kAbsoluteLocal = 3,
  kRelativeLocal = 4,
  kExternal = 5,
  kTypedef = 6,
  kBlockLocal7 = 7,
  kBlockLocal8 = 8,
  kEnumConstant = 9,
  kResolveOnlyEntry = 23,
  kWeakEntry = 24,
  kBlockLocal25 = 25,
  kBlockLocal26 = 26,
  kMultweakEntry = 29,
};

// The value stays as raw 32 bits until the storage class tells whether it is signed. The number is
// a part number for a relative symbol and the slot number for an external.
struct SymbolFields {
  std::uint8_t storage_class = 0;
  std::uint32_t number = 0;
  std::uint32_t value = 0;
  scoped_name* name = nullptr;
  std::uint32_t type_index = 0;
};

type_ref type_of_index(std::uint32_t index) {
  // Module types stay unresolved indexes until the module's types are built.
  return type_ref{nullptr, static_cast<std::int32_t>(index)};
}

// "?DBG_" and a digit: the debug type the module was made for, with an
// optional variant letter.
bool debug_type_symbol(module_record& module, std::string_view name) {
  // At least six characters are needed before name[5] may be read. For example "?DBG_3B" sets bit
  // 3 of debug_types and makes the variant 'B'.
  if (name.size() < 6 || name.substr(0, 5) != "?DBG_") return false;
  if (name[5] < '0' || name[5] > '9') return false;
  // -1 stands for no such symbol so far. It has to be cleared first, because a bit added to -1
  // would leave all the bits set.
  if (module.debug_types == -1) module.debug_types = 0;
  module.debug_types |= std::int32_t{1} << (name[5] - '0');
  if (name.size() > 6 && name[6] >= 'A' && name[6] <= 'Z') module.debug_variant = name[6];
  return true;
}

// A compiler-made local: "?" and four digits.
bool compiler_made_local(std::string_view name) {
  if (name.size() != 5 || name[0] != '?') return false;
  for (char c : name.substr(1)) {
    // The cast is needed because isdigit is undefined for a negative char. "?0012" passes, while
    // "?012" and "?00A2" do not.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// With keep false the ranges are read just to move the stream past them, and the result is null. A
// count of zero gives null too, so callers treat both cases alike.
location_range* read_location_ranges(ModuleReading& r, bool keep) {
  const std::uint16_t count = read_n2(r);
  location_range* first = nullptr;
  // Points at the pointer that takes the next range, at the start the list head itself. This keeps
  // stream order without a special case for an empty list.
  location_range** link = &first;
  const bool wide = loader_state().rules.varint_index;
  for (std::uint16_t i = 0; i < count && !at_end_of_data(r); ++i) {
    location_range range;
    range.start_part = stream_read_index(*r.stream, wide);
    range.start_offset = read_n4(r);
    range.byte = read_n1(r);
    range.end_part = stream_read_index(*r.stream, wide);
    range.end_offset = read_n4(r);
    range.module = r.module;
    if (!keep) continue;
    *link = new_run_record<location_range>(range);
    link = &(*link)->next;
  }
  return first;
}

// An entry without ranges gets no debugging block for them.
void set_entry_ranges(entry_record& entry, location_range* ranges) {
  if (ranges != nullptr) entry_debug(entry).ranges = ranges;
}

void append_ranges(location_range*& list, location_range* more) {
  // Goes to the pointer that ends the list, so ranges gathered from earlier records stay in front
  // of the new ones.
  location_range** link = &list;
  while (*link != nullptr) link = &(*link)->next;
  *link = more;
}

void read_attribute_bytes(ModuleReading& r) {
  const std::uint8_t count = read_n1(r);
  if (count != 0) note_attribute_bytes();
  skip_bytes(r, count);
}

// Creates an entry and appends it to the module's entries in stream order. The given flags are
// added to those the new record already has, and an absolute entry gets part 0 whatever its number
// field held.
entry_record* make_entry(ModuleReading& r, const SymbolFields& f, bool relative,
                         const CheckedInt64& value, std::uint8_t flags) {
  entry_record* entry = create_entry_record(value, r.module, relative, relative ? f.number : 0,
                                            f.name);
  set_entry_type(*entry, type_of_index(f.type_index));
  entry->flags |= flags;
  if (r.last_entry != nullptr) {
    r.last_entry->next = entry;
  } else {
    r.module->entries = entry;
  }
  r.last_entry = entry;
  return entry;
}

// A local has the same record type as an entry but is set up field by field and appended to the
// module's own list of locals, with its own tail pointer.
entry_record* make_local(ModuleReading& r, const SymbolFields& f, bool relative,
                         const CheckedInt64& value) {
  auto* local = new_run_record<entry_record>();
  init_entry_fields(*local, value, r.module, relative, relative ? f.number : 0, f.name);
  set_entry_type(*local, type_of_index(f.type_index));
  if (r.last_local != nullptr) {
    r.last_local->next = local;
  } else {
    r.module->locals = local;
  }
  r.last_local = local;
  return local;
}

CheckedInt64 signed_value(std::uint32_t value) {
  return CheckedInt64::FromSigned32(static_cast<std::int32_t>(value));
}

// Typedefs and enumeration constants carry no location.
void require_no_ranges(ModuleReading& r, bool with_ranges, const char* what) {
  // The count is in the stream only for records with ranges, so with_ranges is tested first;
  // reading without it would swallow the attribute count that comes next.
  if (with_ranges && read_n2(r) != 0) corrupt_input_file(what);
}

}  // namespace

scoped_name* symbol_name(ModuleReading& r, std::string_view text) {
  scoped_name* name = get_plain_name(text);
  // A module names a dozen or more: room for 16 at once saves the steps 1 to 8.
  std::vector<scoped_name*>& names = r.data->names;
  if (names.capacity() == 0) names.reserve(16);
  // A text seen before is appended again, because a name's position is the index that later
  // records use. Leaving out a repeat would shift the indexes after it.
  names.push_back(name);
  return name;
}

scoped_name* name_by_index(ModuleReading& r, std::uint32_t index) {
  // Indexes start at 0, so with three names 0 to 2 are valid and 3 stops the load.
  if (index >= r.data->names.size()) corrupt_input_file("Reference to undefined name");
  return r.data->names[index];
}

void check_and_mark_type(ModuleReading& r, std::uint32_t index) {
  check_type_index(index);
  if (index < kFirstModuleType) return;
  const std::uint32_t type = index - kFirstModuleType;
  // With a type_count of 5, indexes 100 to 104 pass and 105 is refused. The test also keeps the
  // mark below inside its array.
  if (type >= r.data->type_count) corrupt_input_file("Reference to undefined type");
  r.data->type_marks[type] = 1;
}

// Searches the groups in order and takes the first that lists the name. Without a match the result
// is the caller's own view, so it is good only as long as that text lives.
std::string_view map_alias_name(std::string_view name) {
  for (const ExternalReplacement& group : loader_settings().external_replacements) {
    for (const char* source : group.sources) {
      if (name == source) return group.target;
    }
  }
  return name;
}

// Looks along the externals chained under the name and reuses one with the same basic type. A type
// code of 99 or more never matches here, so such a declaration gets a record of its own.
external_record* find_or_make_external(scoped_name* name, const type_ref& type) {
  auto* chain = static_cast<external_record*>(get_property_slot(name->properties, kPropertyExternals));
  for (external_record* e = chain; e != nullptr; e = e->next_of_name) {
    // Basic types compare by code; module types need the type model.
    if (type.code < 99 && e->type.code == type.code && e->type.record == type.record) return e;
  }
  external_record* external = create_external_record(name, name->properties);
  external->type = type;
  return external;
}

void store_external(ModuleReading& r, std::uint32_t number, external_record* external) {
  external_record*& slot = loader_state().tables.ExternalSlot(number);
  if (slot != nullptr) {
    diag_number_arg(6, static_cast<std::int32_t>(number));
    report_error(11);
  }
  slot = external;
  // A number used twice is reported, yet the later external still takes the slot. The reverse map
  // keeps the first number: an external stored under 2 and then under 5 stays at 2, since
  // try_emplace does not replace.
  r.external_numbers.try_emplace(external, number);
}

void read_symbol_definition(ModuleReading& r, bool in_block, bool with_ranges,
                            bool name_by_index_flag) {
  SymbolFields f;
  f.storage_class = read_n1(r);
  f.number = read_idx(r);
  f.value = read_n4(r);
  std::string text;
  // By index the name must already be in the module's table and nothing is added. By text the name
  // is appended, so later records can refer to it. Either way the text itself is kept for the name
  // tests below.
  if (name_by_index_flag) {
    f.name = name_by_index(r, read_n4(r));
    text = plain_name_text(f.name);
  } else {
    text.assign(read_s1(r));
    f.name = symbol_name(r, text);
  }
  f.type_index = read_idx(r);
  check_and_mark_type(r, f.type_index);

  SymbolMade made;
  made.name = f.name;
  // The start value covers symbols that make nothing: the sub-definitions after them must still be
  // consumed, or they would be taken for top-level records.
  SubDefMode mode = SubDefMode::kSkip;
  module_record& module = *r.module;
  // In a block, a record with ranges creates nothing and its storage class is not examined. Its
  // name and type have already been noted above.
  if (in_block && with_ranges) {
    read_location_ranges(r, false);
  } else {
    switch (f.storage_class) {
      case kAbsoluteEntry:
      case kResolveOnlyEntry:
        // Such a symbol is noted on the module and makes no entry. Its ranges must still be read,
        // because the attribute bytes come after them.
        if (debug_type_symbol(module, text)) {
          if (with_ranges) read_location_ranges(r, false);
          break;
        }
        made.value = f.storage_class == kAbsoluteEntry ? CheckedInt64::FromUnsigned32(f.value)
                                                       : CheckedInt64();
        made.entry = make_entry(r, f, false, made.value,
                                f.storage_class == kAbsoluteEntry
                                    ? 0
                                    : kEntryPubweak | kEntryResolveOnly);
        if (with_ranges) set_entry_ranges(*made.entry, read_location_ranges(r, true));
        mode = SubDefMode::kFunction;
        break;
      case kRelativeEntry:
      case kWeakEntry:
      case kMultweakEntry: {
        std::uint8_t flags = 0;
        if (f.storage_class == kWeakEntry) flags = kEntryPubweak;
        if (f.storage_class == kMultweakEntry) {
          flags = kEntryPubweak | kEntryMultweak;
          r.expression.SetRelayPart(f.number, true);
          note_multweak_entry();
        }
        made.value = signed_value(f.value);
        made.relative = true;
        made.part_number = f.number;
        made.entry = make_entry(r, f, true, made.value, flags);
        if (with_ranges) set_entry_ranges(*made.entry, read_location_ranges(r, true));
        mode = SubDefMode::kFunction;
        break;
      }
      case kAbsoluteLocal:
      case kRelativeLocal: {
        const bool relative = f.storage_class == kRelativeLocal;
        // Bit 0 of the setting drops compiler-made locals. Leaving the switch here keeps the mode
        // at kSkip, so function records that follow the dropped local are passed over as well.
        if ((loader_settings().local_symbol_suppression & 1) != 0 && compiler_made_local(text)) {
          if (with_ranges) read_location_ranges(r, false);
          break;
        }
        // The same bits widen differently: 0xFFFFFFFC is -4 for a relative local but 4294967292
        // for an absolute one.
        made.value = relative ? signed_value(f.value) : CheckedInt64::FromUnsigned32(f.value);
        made.relative = relative;
        made.part_number = relative ? f.number : 0;
        made.entry = make_local(r, f, relative, made.value);
        // The entry field carries locals too, so this flag is what tells read_func to leave the
        // function information off.
        made.is_local = true;
        if (with_ranges) set_entry_ranges(*made.entry, read_location_ranges(r, true));
        mode = SubDefMode::kFunction;
        break;
      }
      case kExternal: {
        const bool old = !loader_state().rules.wide_external();
        // Under the older rules only the low byte counts, so 0x0105 means external 5.
        const std::uint32_t number = old ? (f.number & 0xFF) : f.number;
        // The replacement applies to the external alone. The module's name table keeps the name of
        // the text as it was read, so name indexes still give the original.
        scoped_name* name = get_plain_name(map_alias_name(text));
        external_record* external = find_or_make_external(name, type_of_index(f.type_index));
        store_external(r, number, external);
        if (with_ranges) {
          if (location_range* ranges = read_location_ranges(r, true)) {
            // Several records can share one external through find_or_make_external, so the ranges
            // are added to its list instead of replacing it.
            append_ranges(external_debug(*external).ranges, ranges);
          }
        }
        made.external = external;
        made.name = name;
        mode = old ? SubDefMode::kSkip : SubDefMode::kExternal;
        break;
      }
      case kTypedef:
        require_no_ranges(r, with_ranges, "location info in typedef");
        // A typedef inside a block is read and checked but not recorded; only those at the
        // module's outer level become named things.
        if (r.read.block_depth == 0) {
          find_or_insert_named_thing(text, NamedKind::kTypedef, r.module).type =
              type_of_index(f.type_index);
        }
        break;
      case kEnumConstant:
        require_no_ranges(r, with_ranges, "location info in enum");
        if (r.read.block_depth == 0) {
          named_thing& thing = find_or_insert_named_thing(text, NamedKind::kEnumConstant, r.module);
          thing.value = static_cast<std::int32_t>(f.value);
          thing.type = type_of_index(f.type_index);
        }
        break;
      case kBlockLocal7:
      case kBlockLocal8:
      case kBlockLocal25:
      case kBlockLocal26:
        // These classes are accepted inside a block only. Outside one they fall through to the
        // same error as an unknown class.
        if (in_block) {
          if (with_ranges) read_location_ranges(r, false);
          break;
        }
        [[fallthrough]];
      default:
        corrupt_input_file("unexpected storage class");
    }
  }
  // The paths through the switch meet here with the ranges already consumed. The attribute bytes
  // come next in the stream and the sub-definitions after them, so this order is fixed.
  read_attribute_bytes(r);
  read_sub_defs(r, made, mode);
}

void handle_symbol_def(ModuleReading& r, std::uint8_t tag) {
  const bool in_block = r.read.block_depth != 0;
  switch (tag) {
    case vorda::t_symbol_def:
      read_symbol_definition(r, in_block, false, false);
      return;
    case vorda::t_symbol_def1:
      if (r.module->revision_level == 1) r.module->revision_level = 2;
      read_symbol_definition(r, in_block, true, false);
      return;
    default:
      if (r.module->revision_level == 1) r.module->revision_level = 2;
      // The number in front is dropped. It has to be read so that the storage class is the next
      // byte for the shared reader.
      read_n4(r);
      read_symbol_definition(r, in_block, true, true);
      return;
  }
}

// The symbol records of versions 3 and 4.
void handle_old_symbol(ModuleReading& r, std::uint8_t tag) {
  // These records have no storage class, type index or sub-definitions. The tag alone tells an
  // external from an entry or a local, and a relative symbol from an absolute one.
  SymbolFields f;
  if (tag == vorda::t_ext_def) {
    const std::uint8_t number = read_n1(r);
    const std::string text(read_s1(r));
    read_attribute_bytes(r);
    scoped_name* name = get_plain_name(map_alias_name(text));
    store_external(r, number, find_or_make_external(name, type_ref{}));
    return;
  }
  const bool relative = tag == vorda::t_pub_rel || tag == vorda::t_loc_rel;
  // The field's width depends on the tag: one byte for a part number, two bytes for an absolute
  // symbol. In the second case the makers ignore it and use part 0.
  f.number = relative ? read_n1(r) : read_n2(r);
  f.value = read_n4(r);
  const std::string text(read_s1(r));
  f.name = symbol_name(r, text);
  read_attribute_bytes(r);
  const CheckedInt64 value = relative ? signed_value(f.value) : signed_value(f.value);
  if (tag == vorda::t_pub_abs || tag == vorda::t_pub_rel) {
    make_entry(r, f, relative, value, 0);
  } else {
    make_local(r, f, relative, value);
  }
}

}  // namespace linker
