// The Z80/HD64180 disassembler of the simulator: one instruction (or one
// inline data item of a run-time-library call) per call, as a listing line
// for the assembly window and traces, or as the bare instruction for the
// assembly window's edit field. It also tells run control where a step over
// a call stops.
//
// One Disassembler lives for one kernel run: the kernel creates it at start
// (start_disassembler), which resets the data area and the last word operand.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/disasm/text_buffer.h"

namespace rimz80 {
class Engine;
}

namespace rimz80::disasm {

enum Form : int {
  kListingForm = 0,      // label lines, address, executed mark, code bytes
  kInstructionForm = 1,  // mnemonic first, operand at column 8
};

class Disassembler {
 public:
  Disassembler(Engine& engine, CodeView& view) : engine_(engine), view_(view) {}

  // Disassembles at the address and moves it to the next instruction or data
  // item. The text stays valid until the next call.
  const char* disassemble_instruction(uint32_t& address, int form);

  // 1 when the instruction at the address is a call whose return a step over
  // awaits, with the address to stop at in next; else 0.
  int step_over_address(uint32_t address, uint32_t& next);

  // Inline parameter bytes behind a call of the target, p being the address
  // after the call; 0 for a target that is no known library routine.
  int inline_data_length(uint32_t target, uint32_t p);

  // A label may stand for an operand unless it is spelled like a register.
  bool label_is_usable(const char* name);

 private:
  struct Row {
    uint8_t mnemonic;
    uint8_t first;
    uint8_t second;
  };

  uint8_t next_byte(uint32_t& address);
  uint16_t next_word(uint32_t& address);
  void code_byte(uint8_t byte);
  void start_mnemonic_column();
  void decode_cb(uint32_t& address);
  void decode_index(uint32_t& address, uint8_t prefix);
  void decode_ed(uint32_t& address);
  void decode_main(uint32_t& address, uint8_t opcode);
  void print_row(uint32_t& address, Row row, const char* comment);
  void print_operand(uint8_t code, uint32_t& address);
  void print_label_or_number(uint32_t lookup, uint32_t value);
  void print_inline_data(uint32_t& address);
  void put_label_lines(uint32_t address);
  const char* restart_comment(uint8_t opcode);
  uint32_t banked_target(uint16_t value, uint32_t after) const;
  uint32_t normalise(uint32_t address);
  uint16_t read_word(uint32_t address);

  Engine& engine_;
  CodeView& view_;
  TextBuffer text_;
  int form_ = kListingForm;
  int operands_ = 0;     // operands printed on this line
  // Kept between the steps of one call.
  uint16_t last_word_ = 0;
  bool index_iy_ = false;
  uint8_t displacement_ = 0;
  uint8_t last_opcode_ = 0;  // the byte whose bits 3 to 5 give a bit number
  // Inline parameters of the last library call: [low, high).
  uint32_t data_low_ = 0;
  uint32_t data_high_ = 0;
};

// The kernel's disassembler: created at every kernel start over the view of
// that run (which it keeps), gone at exit.
void start_disassembler(Engine& engine, std::unique_ptr<CodeView> view);
void stop_disassembler();
Disassembler* current_disassembler();

}  // namespace rimz80::disasm
