/*
 * Decodes one instruction or inline data item per call: the first byte selects a decoder, the
 * decoder picks a table row, and print_row writes the mnemonic and lets the operands fetch their
 * own bytes. The address is passed by reference down this path, so each instruction byte fetched
 * moves it towards the next item. Displacement, index register and last opcode byte travel to
 * print_operand in members, so they must be set before print_row runs. A decoded library call
 * leaves a data range behind that changes how later calls read those addresses.
 */
#include "simulator/engine/disasm/disassembler.h"

#include <memory>

#include "simulator/engine/disasm/decode_tables.h"
#include "simulator/engine/engine.h"

namespace rimz80::disasm {

namespace {

constexpr int kMnemonicColumn = 20;

bool has_operand(const DecodeRow& row, uint8_t code) {
  return row.first == code || row.second == code;
}

template <class Table>
const DecodeRow* search(const Table& table, uint8_t opcode) {
  for (const DecodeRow& row : table)
    if (row.opcode == opcode) return &row;
  return nullptr;
}

}  // namespace

const char* Disassembler::disassemble_instruction(uint32_t& address, int form) {
  form_ = form == kInstructionForm ? kInstructionForm : kListingForm;
  text_.clear();
  operands_ = 0;
  address = normalise(address);

  if (form_ == kListingForm) {
    put_label_lines(address);
    char at[CodeView::kAddressTextSize];
    view_.address_text(at, address);
    text_.put(at);
  }
  // The range outlives this call until another CALL or a named RST 10H replaces it, so coming back
  // to these addresses still shows data.
  if (address >= data_low_ && address < data_high_) {
    print_inline_data(address);
    text_.finish();
    return text_.text();
  }
  if (form_ == kListingForm) text_.put(view_.executed(address) ? " *" : "  ");

  const uint8_t first = next_byte(address);
  code_byte(first);
  switch (first) {
    case 0xCB: decode_cb(address); break;
    case 0xDD:
    case 0xFD: decode_index(address, first); break;
    case 0xED: decode_ed(address); break;
    default: decode_main(address, first); break;
  }
  text_.finish();
  return text_.text();
}

uint32_t Disassembler::normalise(uint32_t address) {
  return engine_.validateAddress_P10(address, kMemBanked, 0);
}

uint8_t Disassembler::next_byte(uint32_t& address) {
  const uint8_t byte = view_.read_code_byte(address);
  address = normalise(address + 1);
  return byte;
}

uint16_t Disassembler::next_word(uint32_t& address) {
  const uint8_t low = next_byte(address);
  const uint8_t high = next_byte(address);
  return static_cast<uint16_t>(low | high << 8);
}

// Looks ahead on a copy, so the caller's position in the instruction stream does not move.
uint16_t Disassembler::read_word(uint32_t address) {
  uint32_t at = normalise(address);
  return next_word(at);
}

// Opcode bytes go to the write position, which is still the byte column.
void Disassembler::code_byte(uint8_t byte) {
  if (form_ == kListingForm) text_.put_hex_byte(byte);
}

void Disassembler::start_mnemonic_column() {
  // Must run after the opcode bytes and before the mnemonic: operand bytes are fetched only once
  // the mnemonic is written, and they go back to the position noted here.
  text_.note_byte_column();
  if (form_ == kListingForm) text_.pad_to_column(kMnemonicColumn);
}

void Disassembler::decode_cb(uint32_t& address) {
  const uint8_t byte = next_byte(address);
  code_byte(byte);
  start_mnemonic_column();
  last_opcode_ = byte;
  // BIT, RES and SET share eight rows each; the bit number comes from the
  // opcode when the operand is printed.
  int row = byte;
  // The bases close the gaps that masking leaves: 7EH gives 46H, row 70; BEH gives 86H - 56, row
  // 78; FEH gives C6H - 112, row 86.
  if (byte >= 0x40) {
    const int base = byte < 0x80 ? 0 : byte < 0xC0 ? 56 : 112;
    row = (byte & 0xC7) - base;
  }
  const DecodeRow& r = kCbRows[row];
  print_row(address, {r.mnemonic, r.first, r.second}, nullptr);
}

void Disassembler::decode_index(uint32_t& address, uint8_t prefix) {
  index_iy_ = prefix == 0xFD;
  const uint8_t byte = next_byte(address);
  code_byte(byte);

  if (byte == 0xCB) {
    // With this double prefix the displacement stands before the final opcode byte, so it is read
    // first and kept for the operand.
    displacement_ = next_byte(address);
    code_byte(displacement_);
    const uint8_t fourth = next_byte(address);
    code_byte(fourth);
    start_mnemonic_column();
    last_opcode_ = fourth;
    // For BIT, RES and SET the bit number in bits 3 to 5 is masked out, so 7EH is looked up as
    // 46H; last_opcode_ keeps the full byte for printing it.
    const uint8_t key = fourth > 0x3E && fourth != 0xFF ? fourth & 0xC7 : fourth;
    const DecodeRow* row = search(kIndexBitRows, key);
    if (!row) {
      text_.put(kMnemonicNames[mn::UNKNOWN]);
      return;
    }
    print_row(address, {row->mnemonic, row->first, row->second}, nullptr);
    return;
  }

  const DecodeRow* row = search(kIndexRows, byte);
  const bool half = row && (has_operand(*row, op::XH) || has_operand(*row, op::XL));
  if (!row || (half && !engine_.settings.undocumented)) {
    start_mnemonic_column();
    text_.put(kMnemonicNames[mn::UNKNOWN]);
    return;
  }
  // The displacement precedes an immediate byte, as in DD 36 d n, so it is taken here before
  // print_operand fetches n.
  if (has_operand(*row, op::Xd)) {
    displacement_ = next_byte(address);
    code_byte(displacement_);
  }
  start_mnemonic_column();
  last_opcode_ = byte;
  print_row(address, {row->mnemonic, row->first, row->second}, nullptr);
}

void Disassembler::decode_ed(uint32_t& address) {
  const uint8_t byte = next_byte(address);
  code_byte(byte);
  start_mnemonic_column();
  last_opcode_ = byte;

  const EdRow* row = nullptr;
  if (byte < 0x40) {
    for (int k = 0; k < kEdSearchedRows; ++k)
      if (kEdRows[k].opcode == byte) row = &kEdRows[k];
  } else if (byte < kEdEnd) {
    row = &kEdRows[byte - kEdIndexOffset];
  }
  const bool hd64180 = engine_.settings.processor == 1;
  // Rows not marked z80 are shown only when the processor setting is 1; otherwise the two bytes
  // read so far count as an unknown instruction.
  if (!row || (!row->z80 && !hd64180)) {
    text_.put(kMnemonicNames[mn::UNKNOWN]);
    return;
  }
  print_row(address, {row->mnemonic, row->first, row->second}, nullptr);
}

void Disassembler::decode_main(uint32_t& address, uint8_t opcode) {
  last_opcode_ = opcode;
  const char* comment = restart_comment(opcode);
  start_mnemonic_column();
  const DecodeRow& r = kMainRows[opcode];
  print_row(address, {r.mnemonic, r.first, r.second}, comment);

  // The parameter bytes a library call carries behind it are shown as data.
  if (opcode == 0xCD) {
    // Relies on print_row having moved the address past the call and stored its target in
    // last_word_. A call ending at 103H with four parameter bytes gives 103H to 107H; length 0
    // gives an empty range, which also clears an earlier one.
    data_low_ = address;
    data_high_ = address + static_cast<uint32_t>(inline_data_length(last_word_, address));
  } else if (opcode == 0xD7 && comment) {
    data_low_ = address;
    data_high_ = address + 2;
  }
}

void Disassembler::print_row(uint32_t& address, Row row, const char* comment) {
  text_.put(kMnemonicNames[row.mnemonic]);
  if (row.first != op::none) print_operand(row.first, address);
  if (row.second != op::none) print_operand(row.second, address);
  if (comment) {
    text_.put("     ; ");
    text_.put(comment);
  }
}

// --- the kernel's instance -------------------------------------------------------------

namespace {
struct KernelDisassembler {
  // Declared before the disassembler so that it is destroyed after it; the disassembler holds a
  // reference to the view.
  std::unique_ptr<CodeView> view;
  std::unique_ptr<Disassembler> disassembler;
};
KernelDisassembler g_kernel;
}  // namespace

void start_disassembler(Engine& engine, std::unique_ptr<CodeView> view) {
  g_kernel.disassembler.reset();
  g_kernel.view = std::move(view);
  // A null view leaves no disassembler, and current_disassembler then returns null.
  if (g_kernel.view) g_kernel.disassembler = std::make_unique<Disassembler>(engine, *g_kernel.view);
}

void stop_disassembler() {
  g_kernel.disassembler.reset();
  g_kernel.view.reset();
}

Disassembler* current_disassembler() { return g_kernel.disassembler.get(); }

}  // namespace rimz80::disasm
