// Calls into the compiler's run-time library: the routine names at the
// restart vectors, the parameter bytes some calls carry inline, and where a
// step over such a call stops.
#include <cstdint>

#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/disasm/mnemonics.h"
#include "simulator/engine/engine.h"
#include "simulator/engine/library_routines.h"

namespace rimz80::disasm {

namespace {

struct RestartName {
  uint8_t vector;
  const char* name;
};

// Tried in order; the banked call of RST 28H has two spellings.
inline constexpr RestartName kRestartNames[] = {
    {0x08, "?ENT_PARM_L09"},   {0x10, "?ENT_AUTO_L09"},       {0x18, "?BANK_LEAVE_L08"},
    {0x20, "?LEAVE_L09"},      {0x28, "?BANK_CALL_EXAF_L08"}, {0x28, "?BANK_CALL_L08"},
};

constexpr const char* kEntAuto = "?ENT_AUTO_L09";
constexpr uint32_t kEntAutoVector = 0x10;

// Switch tables: the entry count n is a little-endian word at p + offset,
// the table is n * size + fixed bytes long.
struct SwitchTable {
  int8_t code;
  uint8_t offset;
  uint8_t size;
  uint8_t fixed;
};

inline constexpr SwitchTable kSwitchTables[] = {
    {-7, 0, 6, 4}, {-6, 0, 4, 4}, {-5, 0, 3, 4}, {-4, 4, 2, 8}, {-3, 2, 2, 6}, {-2, 1, 2, 5},
};

constexpr int kMaxInlineLength = 100;

}  // namespace

const char* Disassembler::restart_comment(uint8_t opcode) {
  if ((opcode & 0xC7) != 0xC7) return nullptr;
  const uint8_t vector = opcode & 0x38;
  for (const RestartName& r : kRestartNames) {
    if (r.vector != vector) continue;
    uint32_t value = 0;
    if (view_.symbol_value(r.name, value) && value == vector) return r.name;
  }
  return nullptr;
}

int Disassembler::inline_data_length(uint32_t target, uint32_t p) {
  int code = 0;
  bool known = false;
  for (int k = 0; k < kLibraryRoutineCount && !known; ++k) {
    if (engine_.library_routines.address[k] != target) continue;
    code = kLibraryRoutines[k].inline_code;
    known = true;
  }
  if (!known) return 0;

  int64_t length = code;
  if (code == -1) {
    const uint32_t next = view_.next_code_address(p);
    length = next == 0xFFFFFFFF || next <= p ? 0 : int64_t{next} - p;
  }
  for (const SwitchTable& t : kSwitchTables)
    if (t.code == code) length = int64_t{read_word(p + t.offset)} * t.size + t.fixed;
  return length > kMaxInlineLength ? 0 : static_cast<int>(length);
}

// One DEFB, DEFW or DEFD item of the data area: the value is shown most
// significant byte first.
void Disassembler::print_inline_data(uint32_t& address) {
  const uint32_t count = data_high_ - address;
  const int size = count == 1 ? 1 : count <= 3 ? 2 : 4;
  const int directive = size == 1 ? mn::DEFB : size == 2 ? mn::DEFW : mn::DEFD;
  const bool listing = form_ == kListingForm;

  text_.put("  ");
  uint8_t bytes[4] = {};
  for (int k = 0; k < size; ++k) {
    bytes[k] = next_byte(address);
    if (listing) text_.put_hex_byte(bytes[k]);
  }
  if (listing) text_.pad_to_column(20);
  text_.put(kMnemonicNames[directive]);
  text_.pad_to_column(28);
  if (bytes[size - 1] >> 4) text_.put('0');
  for (int k = size - 1; k >= 0; --k) text_.put_hex_byte(bytes[k]);
  text_.put('H');
}

int Disassembler::step_over_address(uint32_t address, uint32_t& next) {
  address = normalise(address);
  const uint8_t opcode = view_.read_code_byte(address);
  uint32_t length = 0;
  switch (opcode) {
    case 0xC4: case 0xCC: case 0xD4: case 0xDC:
    case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      length = 3;
      break;
    case 0xC7: case 0xCF: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      length = 1;
      break;
    case 0xCD: {
      uint32_t target = read_word(address + 1);
      if (engine_.settings.mmu) target = engine_.logical_to_banked_live(static_cast<uint16_t>(target));
      length = 3 + static_cast<uint32_t>(inline_data_length(target, normalise(address + 3)));
      break;
    }
    case 0xD7: {
      uint32_t value = 0;
      const bool entry = view_.symbol_value(kEntAuto, value) && value == kEntAutoVector;
      length = entry ? 3 : 1;
      break;
    }
    default: return 0;
  }
  next = normalise(address + length);
  return 1;
}

}  // namespace rimz80::disasm
