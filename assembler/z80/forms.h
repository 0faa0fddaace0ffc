// The instruction forms: one row per combination of operand kinds that a
// mnemonic accepts, with its bytes, size, cycles, encoder and, for jumps
// and calls, the hook that settles its size between the passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace assembler {

struct StatementRecord;

using FormEncoder = int (*)(StatementRecord* statement);
using SizeHook = void (*)(StatementRecord* statement);

enum FormFlag : std::uint16_t {
  kWordValue = 0x1,
  kRegisterFirst = 0x4,     // the register the encoder reads is operand 0
  kFieldInBits3 = 0x8,      // the register field goes into bits 3..5
  kLastForm = 0x40,         // last form of its mnemonic
  kConditionFirst = 0x80,   // JR cc
  kHalfOpcodeFinal = 0x100, // the opcode of an index-half form is final
};

inline constexpr std::uint16_t kNoByte = 0xFFFF;

struct InstructionForm {
  std::uint16_t opcode;
  std::uint16_t second;
  std::uint16_t flags;
  std::uint16_t operand_count;
  std::uint16_t sizes[2];    // access width: 0 none, 1 byte, 2 word
  std::uint16_t classes[2];
  SizeHook hook;
  FormEncoder encoder;
  std::uint16_t size;
  std::int32_t min_cycles;
  std::int32_t max_cycles;
  std::uint32_t access[2];   // SFR access the operand requires
  std::uint32_t masks[2];    // allowed registers; 0 unchecked
  std::uint8_t mnemonic;     // the mnemonic number the row belongs to
};

}  // namespace assembler

namespace assembler::z80 {

enum Mnemonic : std::uint8_t {
  kNOP = 0, kADC, kADD, kAND, kBIT, kCALL, kCCF, kCP, kCPD, kCPDR, kCPI, kCPIR, kCPL,
  kDAA, kDEC, kDI, kDJNZ, kEI, kEX, kEXX, kHALT, kIM, kIN, kINC, kIND, kINDR, kINI,
  kINIR, kJP, kJR, kLD, kLDD, kLDDR, kLDI, kLDIR, kNEG, kOR, kOTDR, kOTIR, kOUT, kOUTD,
  kOUTI, kPOP, kPUSH, kRES, kRET, kRETI, kRETN, kRL, kRLA, kRLC, kRLCA, kRLD, kRR, kRRA,
  kRRC, kRRCA, kRRD, kRST, kSBC, kSCF, kSET, kSLA, kSRA, kSRL, kSUB, kXOR,
  kSLP, kMLT, kIN0, kOUT0, kOTIM, kOTIMR, kOTDM, kOTDMR, kTSTIO, kTST,
};

inline constexpr int kMnemonicCount = 77;
inline constexpr int kZ80MnemonicCount = 67;
inline constexpr std::size_t kFormCount = 184;

// The whole table in search order.
std::span<const InstructionForm> form_table();

// The first form of a mnemonic, or null for a number without forms.
const InstructionForm* first_form(int mnemonic);

// The position of a form in the table.
std::size_t form_index(const InstructionForm* form);

// A statement's operand count and the classes of its operands as one
// number, the shape; kNoShape for a count or class no form has.
inline constexpr int kClassDigits = 8;
inline constexpr int kShapeCount = 1 + kClassDigits + kClassDigits * kClassDigits;
inline constexpr int kNoShape = -1;
int operand_shape(int count, std::uint16_t first_class, std::uint16_t second_class);
// The first form from `from` to the last form of its mnemonic that has the
// shape, or null (also for a form outside the table).
const InstructionForm* form_of_shape(const InstructionForm* from, int shape);
bool in_form_table(const InstructionForm* form);

// The most operands that a form from first to the last form of its
// mnemonic takes.
int largest_operand_count(const InstructionForm* first);

}  // namespace assembler::z80
