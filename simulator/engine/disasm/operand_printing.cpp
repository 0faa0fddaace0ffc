// Operands: the fixed texts of registers and conditions, and the operands
// that take bytes from the instruction stream.
#include <cstdint>

#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/disasm/number_format.h"
#include "simulator/engine/disasm/operands.h"

namespace rimz80::disasm {

namespace {

constexpr int kOperandColumnListing = 28;
constexpr int kOperandColumnInstruction = 8;

struct FixedText {
  uint8_t code;
  const char* text;
};

inline constexpr FixedText kFixedTexts[] = {
    {op::A, "A"},      {op::B, "B"},       {op::C, "C"},       {op::D, "D"},
    {op::E, "E"},      {op::H, "H"},       {op::L, "L"},       {op::I, "I"},
    {op::R, "R"},      {op::AF, "AF"},     {op::AFx, "AF'"},   {op::BC, "BC"},
    {op::DE, "DE"},    {op::HL, "HL"},     {op::SP, "SP"},     {op::iBC, "(BC)"},
    {op::iDE, "(DE)"}, {op::iHL, "(HL)"},  {op::iSP, "(SP)"},  {op::iC, "(C)"},
    {op::NZ, "NZ"},    {op::Z, "Z"},       {op::NC, "NC"},     {op::PO, "PO"},
    {op::PE, "PE"},    {op::P, "P"},       {op::M, "M"},       {op::im0, "0"},
    {op::im1, "1"},    {op::im2, "2"},
};

// Null tells print_operand that the text depends on the decoded instruction or on further bytes.
const char* fixed_text(uint8_t code) {
  for (const FixedText& f : kFixedTexts)
    if (f.code == code) return f.text;
  return nullptr;
}

}  // namespace

// Tries the fixed texts first, then operands built from state the decoder left in members, and
// last those that read one or two bytes and so advance the address. The order of calls must
// therefore follow the order of the bytes in the instruction.
void Disassembler::print_operand(uint8_t code, uint32_t& address) {
  // The first operand's column is kept in both forms.
  if (operands_++ == 0)
    text_.pad_to_column(form_ == kListingForm ? kOperandColumnListing : kOperandColumnInstruction);
  else
    text_.put(',');

  if (const char* text = fixed_text(code)) {
    text_.put(text);
    return;
  }
  const bool listing = form_ == kListingForm;
  const char* index = index_iy_ ? "IY" : "IX";
  char number[kNumberTextSize];
  switch (code) {
    case op::X: text_.put(index); return;
    case op::iX:
      text_.put('(');
      text_.put(index);
      text_.put(')');
      return;
    case op::XH:
    case op::XL:
      text_.put(index);
      text_.put(code == op::XH ? 'H' : 'L');
      return;
    case op::Xd:
      text_.put('(');
      text_.put(index);
      if (displacement_ != 0) {
        // The displacement is a signed byte: FEH prints as -2 because 100H - FEH is 2, and 80H
        // prints as -80H. Zero prints no offset.
        const bool down = displacement_ >= 0x80;
        text_.put(down ? '-' : '+');
        text_.put(format_number(down ? 0x100u - displacement_ : displacement_, number));
      }
      text_.put(')');
      return;
    // For opcode 7EH the shift gives 0FH and the mask leaves bit 7.
    case op::bit: text_.put(static_cast<char>('0' + ((last_opcode_ >> 3) & 7))); return;
    case op::rst: text_.put(format_number(last_opcode_ & 0x38u, number)); return;
    default: break;
  }

  // Operands with bytes of their own; the bytes continue the code column.
  if (code == op::n || code == op::port || code == op::rel) {
    const uint8_t byte = next_byte(address);
    if (listing) text_.put_hex_byte_at_byte_column(byte);
    if (code == op::rel) {
      // The offset counts from the address after its own byte, which next_byte has already
      // reached: 18H FEH at 100H gives 102H - 2, a jump to itself.
      const uint32_t target = normalise(address + static_cast<uint32_t>(static_cast<int8_t>(byte)));
      print_label_or_number(target, target);
      return;
    }
    if (code == op::port) text_.put('(');
    text_.put(format_number(byte, number));
    if (code == op::port) text_.put(')');
    return;
  }
  const uint8_t low = next_byte(address);
  const uint8_t high = next_byte(address);
  if (listing) {
    text_.put_hex_byte_at_byte_column(low);
    text_.put_hex_byte_at_byte_column(high);
  }
  // Kept beyond this operand, since decode_main uses it as the call target when it looks for
  // inline parameters.
  last_word_ = static_cast<uint16_t>(low | high << 8);
  switch (code) {
    case op::nn: text_.put(format_number(last_word_, number)); return;
    // The label is looked up at the banked address, but the number shown is the plain 16-bit
    // value. If 4000H lies in the bank area and the next instruction is at 023003H, the lookup
    // uses 024000H and the fallback text is 4000H.
    case op::jump: print_label_or_number(banked_target(last_word_, address), last_word_); return;
    case op::mem:
      text_.put('(');
      print_label_or_number(banked_target(last_word_, address), last_word_);
      text_.put(')');
      return;
    default: return;
  }
}

}  // namespace rimz80::disasm
