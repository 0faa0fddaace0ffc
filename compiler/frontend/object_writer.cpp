// Machine records: the object bytes and assembler text of the module,
// staged record by record into the CVM list, with the reference records
// that mark values to be patched once the code is laid out, patches,
// labels and alternative sequences.
#include "compiler/frontend/object_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/assembler_names.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"
#include "runtime/toolshared/record_tags.h"

namespace compiler {
namespace {

using namespace vorda;

ObjectWriterState& w() { return run().object; }
const CfeData& cfe() { return run().cfe; }
bool asm_text() { return run().cfe.gen_asm_text != 0; }

[[noreturn]] void overflow() { report_internal_error_M00("end_machine_rec_M23", "Overflow in VORDA", w().staged, 0); }

// The record comes zeroed and unlinked; the caller must place it in the list.
CvmRecord* new_record(std::int32_t op) {
  auto* r = static_cast<CvmRecord*>(arena_alloc_M00(sizeof(CvmRecord)));
  std::memset(static_cast<void*>(r), 0, sizeof(CvmRecord));
  r->op = op;
  return r;
}

// Also moves the list's tail when the record lands behind it, but leaves the insertion point to
// the caller. A null place gives a record without neighbours.
void link_after(CvmRecord* at, CvmRecord* r) {
  r->prev = at;
  r->next = at != nullptr ? at->next : nullptr;
  if (r->next != nullptr) r->next->prev = r;
  if (at != nullptr) at->next = r;
  if (run().module.list_tail == at) run().module.list_tail = r;
}

// The place must not be null. The tail needs no update, since the given record stays behind the
// new one.
void link_before(CvmRecord* at, CvmRecord* r) {
  r->next = at;
  r->prev = at->prev;
  if (r->prev != nullptr) r->prev->next = r;
  at->prev = r;
}

[[noreturn]] void missing_record(const char* function) { report_internal_error_M00(function, "missing record", 0, 0); }

[[noreturn]] void bad_rtype(int type, std::int32_t addend) {
  report_internal_error_M00("dump_rel_obj_M23", "Bad rtype", type, addend);
}

}  // namespace

ObjectWriterState& object_writer() { return run().object; }

// ---- staging ----

void put_buffer_byte(int b) {
  ObjectWriterState& s = w();
  // Staging does not start a new record by itself: a full buffer is an internal error, so callers
  // must make room before an item, which must not be torn across two records.
  if (s.staged >= kMachineRecordSize) overflow();
  s.staging[s.staged++] = static_cast<std::uint8_t>(b);
}

void put_buffer_word(std::uint32_t value) {
  // Fields of the object format go high byte first whatever the target's order: 0x1234 is staged
  // as 12 34. Only the data inside absolute items follows the target.
  put_buffer_byte(static_cast<int>(value >> 8));
  put_buffer_byte(static_cast<int>(value));
}

void put_buffer_long(std::uint32_t value) {
  put_buffer_word(value >> 16);
  put_buffer_word(value);
}

void put_buffer_string(const char* s) {
  const std::size_t length = std::strlen(s);
  put_buffer_byte(static_cast<int>(length));
  for (std::size_t i = 0; i < length; ++i) put_buffer_byte(static_cast<unsigned char>(s[i]));
}

namespace {

// Numbers of the target in its own byte order.
void put_target_order(std::uint32_t value, int bytes) {
  // For 0x1234 in two bytes, reversed order stages 34 12 and the other order 12 34.
  if (cfe().reversed_order) {
    for (int i = 0; i < bytes; ++i) put_buffer_byte(static_cast<int>(value >> (8 * i)));
  } else {
    for (int i = bytes - 1; i >= 0; --i) put_buffer_byte(static_cast<int>(value >> (8 * i)));
  }
}

}  // namespace

void put_abs_8(int b) {
  put_buffer_byte(t_abs_8);
  put_buffer_byte(b);
}

void put_abs_16(std::uint32_t value) {
  put_buffer_byte(t_abs_16);
  put_target_order(value, 2);
}

// Four bytes: the 24-bit value shifted left 8 in big-endian order, or its
// three bytes low first and a zero in little-endian order.
void put_abs_24(std::uint32_t value) {
  // For 0x123456 the four bytes are 12 34 56 00 in big-endian order and 56 34 12 00 in
  // little-endian order.
  put_buffer_byte(t_abs_24);
  put_target_order(cfe().reversed_order ? value & 0xFFFFFFu : value << 8, 4);
}

void put_abs_32(std::uint32_t value) {
  put_buffer_byte(t_abs_32);
  put_target_order(value, 4);
}

// ---- assembler text ----

void listing_text(const char* text) {
  // Without assembler text this does nothing, so callers can build their lines without testing for
  // it.
  if (!asm_text()) return;
  ObjectWriterState& s = w();
  const std::size_t length = std::strlen(text);
  if (s.text_length + length > static_cast<std::size_t>(kListingTextSize))
    report_internal_error_M00("list_text - M23", "To much listing", s.text_length, static_cast<int>(length));
  std::memcpy(s.text + s.text_length, text, length);
  s.text_length += static_cast<int>(length);
  s.text[s.text_length] = '\0';
}

void listing_char(int c) {
  const char text[2] = {static_cast<char>(c), '\0'};
  listing_text(text);
}

void listing_number(long n) {
  char text[24];
  std::snprintf(text, sizeof text, "%1ld", n);
  listing_text(text);
}

// ---- machine records ----

void begin_machine_rec() {
  // The record enters the list at once, still empty, while its bytes and text gather in the
  // staging buffers. An open record must be ended first, or its staged content is lost here.
  ObjectWriterState& s = w();
  CvmRecord* r = new_record(0);
  link_after(run().module.current, r);
  run().module.current = r;
  s.open = r;
  s.staged = 0;
  s.text_length = 0;
  s.text[0] = '\0';
}

void end_machine_rec_M23() {
  ObjectWriterState& s = w();
  CvmRecord* r = s.open;
  // Ending twice does no harm: with no open record the call returns at once.
  if (r == nullptr) return;
  if (s.staged > kMachineRecordSize) overflow();
  // For a machine record the op field is the byte count. An empty record stays in the list with
  // count 0, and the object file walk passes over its bytes.
  r->op = s.staged;
  if (s.staged != 0) {
    auto* bytes = static_cast<std::uint8_t*>(arena_alloc_M00(static_cast<std::size_t>(s.staged)));
    std::memcpy(bytes, s.staging, static_cast<std::size_t>(s.staged));
    r->left = bytes;
  }
  if (asm_text() && s.text_length != 0) r->right = arena_copy_text(s.text, static_cast<std::size_t>(s.text_length));
  s.open = nullptr;
}

void split_machine_rec(int n) {
  ObjectWriterState& s = w();
  // An empty record is used as it is, so no needless empty ones pile up.
  if (s.staged == 0 && s.text_length == 0) return;
  // Without text, a record is ended only when fewer than n bytes are left. With text it is ended
  // whenever it holds something, because each record carries one line of its own.
  if (!asm_text() && kMachineRecordSize - s.staged >= n) return;
  CvmRecord* ended = s.open;
  end_machine_rec_M23();
  // The new record must directly follow the ended one, wherever the insertion point has moved
  // since.
  run().module.current = ended;
  begin_machine_rec();
}

void open_machine_rec() {
  if (w().open != nullptr)
    split_machine_rec(20);
  else
    begin_machine_rec();
}

namespace {

// A record of its own for what follows: a label, a patch or an alternative
// marks a place, which must not share a record with bytes staged before it.
void fresh_machine_rec() {
  ObjectWriterState& s = w();
  if (s.open == nullptr) {
    begin_machine_rec();
    return;
  }
  // Unlike split_machine_rec, this ends any record with content, however much room is left.
  if (s.staged == 0 && s.text_length == 0) return;
  CvmRecord* ended = s.open;
  end_machine_rec_M23();
  run().module.current = ended;
  begin_machine_rec();
}

}  // namespace

void ensure_machine_room() {
  // With text on, the record stays open so that a caller can add more to the same line, as
  // dump_reladr_M23 does with its second directive.
  if (asm_text()) return;
  ObjectWriterState& s = w();
  if (s.open == nullptr) {
    begin_machine_rec();
    return;
  }
  // Run after each relocatable item, this leaves at least 100 bytes for the next one, so an item
  // need not check the room itself.
  if (kMachineRecordSize - s.staged < 100 || kListingTextSize - s.text_length < 30) {
    CvmRecord* ended = s.open;
    end_machine_rec_M23();
    run().module.current = ended;
    begin_machine_rec();
  }
}

void insert_machine_rec_M23(int count, const std::uint8_t* bytes, const char* text) {
  ObjectWriterState& s = w();
  open_machine_rec();
  if (count > kMachineRecordSize) report_internal_error_M00("insert_machine_rec_M23", "To much code", count, 0);
  // The open call above only makes sure of 20 bytes, so a longer sequence may need a record of its
  // own.
  if (kMachineRecordSize - s.staged < count) split_machine_rec(count + 1);
  for (int i = 0; i < count; ++i) put_buffer_byte(bytes[i]);
  if (asm_text() && text != nullptr) {
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(kListingTextSize))
      report_internal_error_M00("insert_machine_rec_M23", "To much listing", static_cast<int>(length), 0);
    // Copied over the text buffer, not added to it: with text on, the open call has already
    // started an empty record.
    std::memcpy(s.text, text, length + 1);
    s.text_length = static_cast<int>(length);
  }
}

// ---- relocatable items ----

namespace {

bool is_position_relative(int type) { return type == kPosition8 || type == kPosition16 || type == kPosition24 || type == kPosition32; }
bool is_distance(int type) {
  return type == kDistance8 || type == kDistance16 || type == kDistance24 || type == kDistance32;
}

// A target declared extern stays external while its name is still bound
// to an extern; once the module defines it, the definition's segment,
// class and value are taken over.
struct Operand {
  // When this is set, index is an extern number and value stays 0; otherwise index is a segment
  // number.
  bool external = false;
  int index = 0;            // segment number or extern number
  std::int32_t value = 0;   // the target's value
};

Operand operand_of(Am* target) {
  Operand o;
  if (target == nullptr) return o;
  if (target->storage_class == kExtern) {
    Am* binding = target->name != nullptr ? am_of(target->name) : nullptr;
    // The symbol stays external while its name is unbound, bound to itself or bound to another
    // extern. In the last case the bound symbol's number is used.
    if (binding == nullptr || binding == target || binding->storage_class == kExtern) {
      o.external = true;
      Am* symbol = binding != nullptr ? binding : target;
      // A library routine gets its extern number here at the latest, because the number is about
      // to be written into the object bytes.
      if (symbol->segment == kUnnumberedExtern) ref_library_symbol_M03(symbol->label_number);
      o.index = symbol->segment;
      return o;
    }
    // Once these are taken over, the target is no longer extern and later calls go straight to its
    // segment and value.
    target->segment = binding->segment;
    target->storage_class = binding->storage_class;
    move_offset(target, binding->value);
  }
  o.index = target->segment;
  o.value = target->value;
  return o;
}

void put_index(const Operand& o) {
  // An extern number takes 16 bits and a segment number 8; the item's tag, chosen from the same
  // flag, tells them apart.
  if (o.external)
    put_buffer_word(static_cast<std::uint32_t>(o.index));
  else
    put_buffer_byte(o.index);
}

// t_push_ext or t_push_rel, the index as 16 bits and the value as 32.
void push_operand(const Operand& o, std::int32_t x) {
  put_buffer_byte(o.external ? t_push_ext : t_push_rel);
  put_buffer_word(static_cast<std::uint32_t>(o.index));
  put_buffer_long(static_cast<std::uint32_t>(x));
}

bool wants_reference(const Am* target) {
  const ObjectWriterState& s = w();
  // A reference record is made only for values that may still change when the item is staged:
  // positions, targets in segment 0, and those in segment 3 if promable_forced is set. Externs at
  // scope level 0 are left to the linker.
  if (!s.patching) return false;
  if (target == nullptr) return cfe().relocation_char != 0;
  if (target->storage_class == kExtern && target->scope_level == 0) return false;
  return target->segment == 0 || (target->segment == 3 && cfe().promable_forced);
}

// The operand's text: name, offset, and the operators the type asks for.
void operand_text(Am* target, int type, std::int32_t addend) {
  if (!asm_text()) return;
  const CfeData& c = cfe();
  if (target == nullptr || is_position_relative(type)) {
    listing_char(c.relocation_char);
    return;
  }
  // The printed name is that of the bound symbol, so a target at another place is shown as a
  // distance from it: with target value 12, bound value 8 and addend 2 the text ends in +6. In
  // segment 7 the whole value is added.
  std::int32_t offset = addend;
  if (target->segment == 7)
    offset += target->value;
  else if (Am* binding = target->name != nullptr ? am_of(target->name) : nullptr; binding != nullptr)
    offset += target->value - binding->value;
  bool closing = false;
  if (type == kRelLow || type == kRelHighLow) {
    listing_text(type == kRelLow ? "LOW(" : "HIGH(");
    closing = true;
  } else if (type == kRelByte3 || type == kRelByte3Operator) {
    const char* op = type == kRelByte3 ? c.byte3_text : c.byte3_operator;
    if (op != nullptr) listing_text(op);
    // The bracket is opened only with an offset, so that the operator applies to the sum and not
    // to the name alone.
    if (offset != 0) {
      listing_char('(');
      closing = c.byte3_operator != nullptr || c.byte3_text != nullptr || c.WRKSEG != 0;
    }
  }
  listing_text(assembler_text_name(get_am_name_M23(target)).c_str());
  if (offset != 0) {
    char text[24];
    std::snprintf(text, sizeof text, "%+ld", static_cast<long>(offset));
    listing_text(text);
  }
  if (closing) listing_char(')');
}

}  // namespace

// Stages one relocatable value in the open record, with its text, opening a record if there is
// none. Returns the reference record by which adjust_reference later fills in the final value, or
// null if the staged item is already complete.
CvmRecord* dump_rel_obj_M23(Am* target, int type, std::int32_t addend) {
  const CfeData& c = cfe();
  ObjectWriterState& s = w();
  // The order matters: without either operator configured, kRelByte3Operator becomes kRelByte3
  // here and then kRelHighLow on the next line.
  if (type == kRelByte3Operator && c.byte3_operator == nullptr) type = kRelByte3;
  if (type == kRelByte3 && c.byte3_text == nullptr) type = kRelHighLow;
  const bool known = (type >= -18 && type <= -5) || (type >= -45 && type <= -43);
  if (!known) bad_rtype(type, addend);
  if (is_position_relative(type) && c.relocation_char == 0) bad_rtype(type, addend);
  if (target == nullptr && !is_position_relative(type)) bad_rtype(type, addend);
  if (s.open == nullptr) begin_machine_rec();
  const Operand o = operand_of(target);
  const bool is_distance_type = is_distance(type);
  if (is_distance_type) addend += c.pcrel_correction;
  CvmRecord* reference = nullptr;
  if (wants_reference(target)) {
    // The reference remembers the machine record and, through value_at, the offset of the value in
    // it. A distance keeps its addend negated, because adjust_reference subtracts that word. The
    // plain types have nowhere to keep an addend, so a nonzero one is an internal error.
    reference = new_record(type);
    reference->left = target;
    reference->info = reinterpret_cast<std::uintptr_t>(s.open);
    if (is_position_relative(type))
      reference->word = addend + c.pcrel_correction;
    else if (is_distance_type)
      reference->word = -addend;
    else if (addend != 0)
      bad_rtype(type, addend);
    // It must stand in front of its machine record: the walk that writes the object file goes in
    // list order, so the bytes are patched before they are written.
    link_before(s.open, reference);
    // Inside a patch the chain must then begin at the reference, or end_patch_M23 would leave it
    // behind.
    if (s.patch_start == s.open) s.patch_start = reference;
  }
  // These types have no form that the linker could complete, so they need a reference.
  if (reference == nullptr && (type == kDistance8 || is_position_relative(type))) bad_rtype(type, addend);
  const std::int32_t x = o.value + addend;
  // To be called right before the value bytes, after tag and index, since it records the current
  // fill of the buffer as the place to patch.
  const auto value_at = [&] {
    if (reference != nullptr) set_reference_offset(reference, s.staged);
  };
  switch (type) {
    case kRel8:
      if (c.kw97_pragma) {
        // The push carries the value in 32 bits; a patch fills all four.
        put_buffer_byte(o.external ? t_push_ext : t_push_rel);
        put_buffer_word(static_cast<std::uint32_t>(o.index));
        value_at();
        if (reference != nullptr) reference->aux = 4;
        put_buffer_long(static_cast<std::uint32_t>(x));
        put_buffer_byte(t_pop_8);
      } else {
        // The tag carries the sign: for x = -2 in segment 0 the item is t_rel_n8, 00, FE.
        put_buffer_byte(x < 0 ? (o.external ? t_ext_n8 : t_rel_n8) : (o.external ? t_ext_p8 : t_rel_p8));
        put_index(o);
        value_at();
        put_buffer_byte(x);
      }
      break;
    case kRel16:
      put_buffer_byte(x < 0 ? (o.external ? t_ext_n16 : t_rel_n16) : (o.external ? t_ext_p16 : t_rel_p16));
      put_index(o);
      value_at();
      put_buffer_word(static_cast<std::uint32_t>(x));
      break;
    case kRelByte3Operator:
      // The linker's stack does the arithmetic: address pushed, 0x10000 pushed, divided, low 16
      // bits taken. An address of 0x23456 gives 2.
      put_buffer_byte(o.external ? t_push_ext : t_push_rel);
      put_buffer_word(static_cast<std::uint32_t>(o.index));
      value_at();
      put_buffer_long(static_cast<std::uint32_t>(x));
      put_buffer_byte(t_push_abs);
      put_buffer_long(0x10000);
      put_buffer_byte(t_div);
      put_buffer_byte(t_pop_16);
      break;
    case kRelLowWord:
      // A banked address has the bank in bits 16-23: the item takes the
      // address within the bank, as the operator LWRD does.
      put_buffer_byte(o.external ? t_push_ext : t_push_rel);
      put_buffer_word(static_cast<std::uint32_t>(o.index));
      value_at();
      put_buffer_long(static_cast<std::uint32_t>(x));
      put_buffer_byte(t_LWRD);
      put_buffer_byte(t_pop_16);
      break;
    case kRel32:
    case kRel24:
      put_buffer_byte(type == kRel32 ? (o.external ? t_ext_32 : t_rel_32) : (o.external ? t_ext_24 : t_rel_24));
      put_index(o);
      value_at();
      put_buffer_long(static_cast<std::uint32_t>(x));
      break;
    case kDistance8:
      // The zero only holds the place; adjust_reference writes the distance over it.
      put_buffer_byte(t_abs_8);
      value_at();
      put_buffer_byte(0);
      break;
    case kDistance16:
      if (reference != nullptr) {
        put_buffer_byte(t_abs_16);
        value_at();
        put_buffer_word(0);
      } else {
        put_buffer_byte(addend >= 0 ? t_ext_ppcrel : t_ext_npcrel);
        put_buffer_word(static_cast<std::uint32_t>(o.index));
        put_buffer_word(static_cast<std::uint32_t>(addend));
      }
      break;
    case kDistance32:
    case kDistance24:
      if (reference != nullptr) {
        put_buffer_byte(type == kDistance32 ? t_abs_32 : t_abs_24);
        value_at();
        put_buffer_long(0);
      } else {
        // Without a reference the distance is worked out at link time, as the operand minus the
        // current position.
        push_operand(o, x);
        put_buffer_byte(t_push_pcr);
        put_buffer_long(0);
        put_buffer_byte(t_minus);
        put_buffer_byte(type == kDistance32 ? t_pop_32 : t_pop_24);
      }
      break;
    case kRelLow:
    case kRelHighLow:
    case kRelByte3:
      put_buffer_byte(o.external ? t_ext_fi_8 : t_rel_fi_8);
      put_index(o);
      // The selector 0, 1 or 2 is followed by one, two or three value bytes. These are the widths
      // that adjust_reference uses for the three types, so the two places must change together.
      if (type == kRelByte3) {
        put_buffer_byte(2);
        value_at();
        put_buffer_byte(0);
        put_buffer_word(static_cast<std::uint32_t>(x));
      } else {
        put_buffer_byte(type == kRelLow ? 0 : 1);
        value_at();
        if (type == kRelLow)
          put_buffer_byte(x);
        else
          put_buffer_word(static_cast<std::uint32_t>(x));
      }
      break;
    default: {  // the position-relative values
      if (addend < 0) bad_rtype(type, addend);
      static constexpr std::uint8_t kTags[4] = {t_rel_p8, t_rel_p16, t_rel_24, t_rel_32};
      // The 24-bit value takes four bytes like the 32-bit one, which matches the width of 4 in
      // adjust_reference.
      static constexpr int kBytes[4] = {1, 2, 4, 4};
      const int i = type == kPosition8 ? 0 : type == kPosition16 ? 1 : type == kPosition24 ? 2 : 3;
      put_buffer_byte(kTags[i]);
      put_buffer_byte(0);
      value_at();
      for (int b = 0; b < kBytes[i]; ++b) put_buffer_byte(0);
      break;
    }
  }
  operand_text(target, type, addend);
  // Comes last because it may end the record; the reference already holds its own pointer to the
  // record that was open.
  ensure_machine_room();
  return reference;
}

namespace {

void directive_text(const char* directive) {
  listing_char('\t');
  listing_text(directive);
  listing_char('\t');
}

}  // namespace

void dump_reladr_M23(int size, Am* target) {
  const CfeData& c = cfe();
  // A target's own routine goes first; a nonzero result means that it has written the address.
  if (run().behaviour.dump_reladr != nullptr && run().behaviour.dump_reladr(size, target) != 0) return;
  auto item = [&](const char* directive, int type) {
    directive_text(directive);
    dump_rel_obj_M23(target, type, 0);
  };
  switch (size) {
    case 1: item(c.fill_byte, kRel8); return;
    case 2: item(c.fill_word, kRel16); return;
    case 4: item(c.fill_long, kRel32); return;
    case 3:
      // Three-byte addresses take the first form that is configured: one address directive, a word
      // and a byte on one line, or a bank byte and a word as two items. With none of them the call
      // ends in the internal error below.
      if (c.fill_address != nullptr) {
        item(c.fill_address, kRel24);
        return;
      }
      if (c.byte3_fpointer) {
        item(c.fill_word, kRel16);
        listing_text(",DB\t");
        dump_rel_obj_M23(target, kRelByte3, 0);
        return;
      }
      if (c.byte3_text != nullptr) {
        // The word of a three-byte address is the address within its bank.
        const auto word = [&] {
          directive_text(c.fill_word);
          listing_text("LWRD ");
          dump_rel_obj_M23(target, kRelLowWord, 0);
        };
        const bool little = c.reversed_order != 0;
        if (little) word(); else item(c.fill_byte, kRelByte3);
        // Asking for more than a whole record always ends one that has content, even without text,
        // so the two directives get separate records and lines.
        split_machine_rec(kMachineRecordSize + 1);
        if (little) item(c.fill_byte, kRelByte3); else word();
        return;
      }
      break;
    default:
      break;
  }
  report_internal_error_M00("dump_reladr_M23", "no such size", size, 0);
}

// Opens no record, unlike dump_rel_obj_M23: one must be open already, since starting a record
// clears the staged bytes.
void dump_const_M23(int size, std::int32_t value) {
  const CfeData& c = cfe();
  const auto u = static_cast<std::uint32_t>(value);
  switch (size) {
    case 1:
      put_abs_8(value);
      directive_text(c.fill_byte);
      // Printable characters are listed in quotes and a quote is doubled, so 65 gives 'A' and 39
      // gives ''''. The backslash and all other values are listed as numbers.
      if (value >= 32 && value <= 126 && value != '\\') {
        listing_char('\'');
        if (value == '\'') listing_char('\'');
        listing_char(value);
        listing_char('\'');
      } else {
        listing_number(value);
      }
      return;
    case 2:
      put_abs_16(u);
      directive_text(c.fill_word);
      listing_number(value);
      return;
    case 4:
      put_abs_32(u);
      directive_text(c.fill_long);
      listing_number(value);
      return;
    case 3:
      if (c.fill_address != nullptr) {
        put_abs_24(u);
        directive_text(c.fill_address);
        listing_number(value);
        return;
      }
      // Without an address directive the value is split into a word and a byte in target order.
      // For 0x123456, reversed order stages 3456 as a word and then 12, and the text reads
      // 86,52,18; the other order stages 12 first and reads 18,52,86.
      if (c.reversed_order) {
        put_abs_16(u & 0xFFFF);
        put_abs_8(static_cast<int>(u >> 16));
      } else {
        put_abs_8(static_cast<int>(u >> 16));
        put_abs_16(u & 0xFFFF);
      }
      directive_text(c.fill_byte);
      for (int i = 0; i < 3; ++i) {
        const int shift = c.reversed_order ? 8 * i : 8 * (2 - i);
        if (i != 0) listing_char(',');
        listing_number(static_cast<long>((u >> shift) & 0xFF));
      }
      return;
    default:
      report_internal_error_M00("dump_const_M23", "no such size", size, 0);
  }
}

// ---- patches, labels, alternatives ----

void begin_patch_M23() {
  // Code staged from here to end_patch_M23 is moved as one chain to an earlier marked place.
  // Patches do not nest, because there is only one start.
  ObjectWriterState& s = w();
  if (s.patch_start != nullptr) report_internal_error_M00("begin_patch_M23", "Recursive patching", 0, 0);
  fresh_machine_rec();
  s.patch_start = s.open;
}

CvmRecord* patch_here_M23() {
  ObjectWriterState& s = w();
  // The ended record is the mark to hand to end_patch_M23 later; new code goes on in the record
  // opened behind it.
  CvmRecord* r = s.open;
  if (r == nullptr) missing_record("patch_here_M23");
  end_machine_rec_M23();
  run().module.current = r;
  begin_machine_rec();
  return r;
}

void end_patch_M23(CvmRecord* after) {
  ObjectWriterState& s = w();
  CvmRecord* last = s.open;
  if (last == nullptr || s.patch_start == nullptr) missing_record("end_patch_M23");
  end_machine_rec_M23();
  CvmRecord* first = s.patch_start;
  s.patch_start = nullptr;
  // The chain moves as a whole: two links cut, two links made.
  CvmRecord* before = first->prev;
  CvmRecord* behind = last->next;
  if (before != nullptr) before->next = behind;
  if (behind != nullptr) behind->prev = before;
  if (run().module.list_tail == last) run().module.list_tail = before;
  // Read only after the chain is cut out: if the chain stood directly behind the mark, the old
  // link would still lead into it. With mark M and chain F-L, M-B-F-L becomes M-F-L-B. The mark
  // must lie outside the chain.
  CvmRecord* follow = after->next;
  after->next = first;
  first->prev = after;
  last->next = follow;
  if (follow != nullptr) follow->prev = last;
  if (run().module.list_tail == after) run().module.list_tail = last;
  // Code that comes next goes behind the moved patch, not at the end of the list. No record is
  // open at this point.
  run().module.current = last;
}

void label_here(Am* label) {
  ObjectWriterState& s = w();
  fresh_machine_rec();
  // The label's record in the function body gives way to this one, so that
  // the label is defined once: one line, one symbol record, one offset.
  if (CvmRecord* body = label->label_cvm; body != nullptr && body->op == kCvmLabel) {
    ModuleState& m = run().module;
    // Tail and insertion point must leave the record before it is unlinked, or later records would
    // be attached to one that is no longer in the list.
    if (m.list_tail == body) m.list_tail = body->prev;
    if (m.current == body) m.current = body->prev;
    if (body->prev != nullptr) body->prev->next = body->next;
    if (body->next != nullptr) body->next->prev = body->prev;
    body->prev = body->next = nullptr;
  }
  label->value = 0;
  CvmRecord* r = new_record(kCvmLabel);
  r->left = label;
  link_before(s.open, r);
  // A label at the start of a patch has to move with it, so the chain now begins at the label.
  if (s.patch_start == s.open) s.patch_start = r;
}

int begin_alt_seq_M23(int kind) {
  ObjectWriterState& s = w();
  fresh_machine_rec();
  // An outer sequence is set aside while the inner one is built, at most 10 deep. The returned
  // level is 0 for an outermost sequence and 1 for one directly inside it.
  if (s.alternative != nullptr) {
    if (s.alternative_depth >= 10)
      report_internal_error_M00("begin_alt_seq_M23", "To many nestled alternatives", s.alternative_depth, 0);
    s.enclosing[s.alternative_depth++] = s.alternative;
  }
  CvmRecord* a = new_record(kCvmAlternative);
  a->right = reinterpret_cast<void*>(static_cast<std::intptr_t>(kind));
  a->info = static_cast<std::uintptr_t>(s.alternative_depth);
  // Marks where the first alternative starts; next_alternative stores the start of the second in
  // the value field. The record itself enters the list only at end_alt_seq_M23.
  a->word = reinterpret_cast<std::intptr_t>(s.open);
  s.alternative = a;
  return s.alternative_depth;
}

void next_alternative() {
  ObjectWriterState& s = w();
  if (s.alternative == nullptr || s.open == nullptr) missing_record("next_alternative");
  fresh_machine_rec();
  s.alternative->value = reinterpret_cast<std::intptr_t>(s.open);
}

int end_alt_seq_M23(void* data) {
  ObjectWriterState& s = w();
  CvmRecord* last = s.open;
  if (last == nullptr || s.alternative == nullptr) missing_record("end_alt_seq_M23");
  end_machine_rec_M23();
  CvmRecord* a = s.alternative;
  a->left = data;
  // The sequence's record goes behind the last machine record of its alternatives, so the walk
  // meets it after their code. The record opened next belongs to what follows the sequence.
  link_after(last, a);
  run().module.current = a;
  begin_machine_rec();
  const int level = alternative_level(a);
  // The enclosing sequence becomes current again, in the reverse order of begin_alt_seq_M23.
  s.alternative = s.alternative_depth > 0 ? s.enclosing[--s.alternative_depth] : nullptr;
  return level;
}

void insert_var_loc_record_M23(Am* am, const LocationTriple& location) {
  if (am == nullptr) report_internal_error_M00("insert_var_loc_record_M23", "no ptr", 0, 0);
  fresh_machine_rec();
  // Copied into the arena because the list outlives the caller's triple, which can be a temporary
  // as in set_var_location.
  auto* triple = static_cast<LocationTriple*>(arena_alloc_M00(sizeof(LocationTriple)));
  *triple = location;
  CvmRecord* r = new_record(kCvmVariableLocation);
  r->left = am;
  r->word = reinterpret_cast<std::intptr_t>(triple);
  link_before(w().open, r);
  w().locations[am].push_back(r);
}

void set_var_location(Am* am, const LocationTriple& location, bool more) {
  if (run().cfe.debug_flags == 0) return;
  ObjectWriterState& s = w();
  // Calls with more set report the variables one by one, and a call without it closes the round.
  // Variables still in the current list were not reported and get a record of kind 21. If A and B
  // were known and the round reports A unchanged and C, records are written for C and then B.
  if (!more) {
    for (const ObjectWriterState::Tracked& t : s.tracked_current) insert_var_loc_record_M23(t.am, LocationTriple{21, 0, 0});
    s.tracked_current.swap(s.tracked_next);
    s.tracked_next.clear();
    return;
  }
  if (am == nullptr || am->scope_level < 0) return;
  auto same = [&](const ObjectWriterState::Tracked& t) { return t.am == am; };
  auto it = std::find_if(s.tracked_current.begin(), s.tracked_current.end(), same);
  const bool unchanged = it != s.tracked_current.end() && it->location.kind == location.kind &&
                         it->location.number == location.number && it->location.value == location.value;
  if (it != s.tracked_current.end()) s.tracked_current.erase(it);
  if (!unchanged) insert_var_loc_record_M23(am, location);
  // Added even when unchanged, or the close of the next round would not know the variable.
  s.tracked_next.push_back(ObjectWriterState::Tracked{am, location});
}

// ---- patching at the end ----

void adjust_reference(CvmRecord* reference) {
  // Called during the object file walk, when the target's value is final. A position takes the
  // reference's own word, a distance the target's value less that word, and the rest the target's
  // value alone.
  const Am* target = reference_target(reference);
  const std::int32_t target_value = target != nullptr ? target->value : 0;
  const std::int32_t own = static_cast<std::int32_t>(reference->word);
  const int type = reference->op;
  std::int32_t v = 0;
  if (is_position_relative(type))
    v = own;
  else if (is_distance(type))
    v = target_value - own;
  else
    v = target_value;
  const CvmRecord* m = reference_machine(reference);
  const std::int32_t offset = reference_offset(reference);
  std::uint8_t* at = machine_bytes(m) + offset;
  const auto u = static_cast<std::uint32_t>(v);
  const bool little = cfe().reversed_order != 0;
  auto big = [&](int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * (bytes - 1 - i)));
  };
  auto target_order = [&](int bytes) {
    if (!little) return big(bytes);
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
  };
  // A width set when the item was staged wins, as the 4 of a kRel8 value pushed in 32 bits. In the
  // table below a negative width asks for target order, since distances sit in absolute items;
  // positive widths are written high byte first.
  int width = reference->aux;
  if (width == 0) {
    switch (type) {
      case kPosition24: case kRel24: case kPosition32: case kRel32: case kRelByte3Operator: case kRelLowWord: width = 4; break;
      case kDistance24: case kDistance32: width = -4; break;
      case kRelByte3: width = 3; break;
      case kDistance16: width = -2; break;
      case kPosition16: case kRelHighLow: case kRel16: width = 2; break;
      case kPosition8: case kRelLow: case kDistance8: case kRel8: width = 1; break;
      default: report_internal_error_M00("adjust_reference - M23", "no such ref-type", type, 0);
    }
  }
  // Checked against the record's byte count before writing, because the bytes are patched through
  // a bare pointer. With offset 11 and width 2 the record must hold at least 13 bytes.
  if (offset < 0 || offset + (width < 0 ? -width : width) > m->op)
    report_internal_error_M00("adjust_reference - M23", "no such ref-type", type, offset);
  if (width < 0)
    target_order(-width);
  else
    big(width);
}

}  // namespace compiler
