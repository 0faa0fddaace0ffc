// What the disassembler reads of the simulated target and of the loaded
// program. The kernel supplies the real services (the cached code read, the
// address trees of the program database, the register table it selected);
// EngineCodeView answers from the engine alone and knows no symbols, which is
// what a program without debug information looks like.
#pragma once

#include <cstdint>

#include "simulator/engine/engine_records.h"

namespace rimz80 {
class Engine;
}

namespace rimz80::disasm {

class CodeView {
 public:
  // Room for the longest address text, "%02lX:%04lX", and its zero.
  static constexpr int kAddressTextSize = 16;

  virtual ~CodeView() = default;
  // One byte of code memory (memory type 1) at a normalised address.
  virtual uint8_t read_code_byte(uint32_t address) = 0;
  // The executed bit of a code address.
  virtual bool executed(uint32_t address) = 0;
  // The labels recorded exactly at a code address: first = true gives the
  // first one, first = false the next one at the same address; null when
  // there is none (more).
  virtual const char* label_at(uint32_t address, bool first) = 0;
  // The value of a symbol the program defines once; false when undefined.
  virtual bool symbol_value(const char* name, uint32_t& value) = 0;
  // The smallest address above this one recorded for code memory in the
  // program's address tree; all ones when there is none.
  virtual uint32_t next_code_address(uint32_t address) = 0;
  // The address text of a listing line; returns its length.
  virtual int address_text(char* text, uint32_t address) = 0;
  // Row index of the register table shown to the host; null past its end.
  virtual const RegisterRow* register_row(int index) = 0;
};

// Answers from the engine: direct memory reads, the engine's executed bits,
// its address text and register table, the symbol values of the kernel, and
// no labels and no address tree.
class EngineCodeView : public CodeView {
 public:
  explicit EngineCodeView(Engine& engine) : engine_(engine) {}
  uint8_t read_code_byte(uint32_t address) override;
  bool executed(uint32_t address) override;
  const char* label_at(uint32_t address, bool first) override { return nullptr; }
  bool symbol_value(const char* name, uint32_t& value) override;
  uint32_t next_code_address(uint32_t address) override { return 0xFFFFFFFF; }
  int address_text(char* text, uint32_t address) override;
  const RegisterRow* register_row(int index) override;

 protected:
  Engine& engine_;
};

}  // namespace rimz80::disasm
