// Location expressions in the object format: a byte string of DWARF
// expression operators with three extensions (two-byte operands high byte
// first, 0xE0 for frame address n, memory-type bytes for the memory-access
// operators instead of an address-space stack entry).
#pragma once

#include <cstdint>
#include <span>

#include "linker/debuginfo/location_expr.h"
#include "linker/elf/output_buffer.h"

namespace linker {

namespace OgVordaLocationExpr1 {

class Writer : public OgLocationExprVisitor {
 public:
  explicit Writer(object_format_output_buffer& buffer) : buffer_(buffer) {}
  void Visit(const OgLocationCode* e) override;
  void Visit(const OgLocationLoad* e) override;
  void Visit(const OgLocationTrinaryOp* e) override;
  void Visit(const OgLocationBinaryOp* e) override;
  void Visit(const OgLocationUnaryOp* e) override;
  void Visit(const OgLocationFrameAddress* e) override;
  void Visit(const OgLocationLiteral* e) override;
  void Visit(const OgLocationRegister* e) override;

 private:
  object_format_output_buffer& buffer_;
};

}  // namespace OgVordaLocationExpr1

void write_location_expression(const OgLocationExpr& expression,
                               object_format_output_buffer& buffer);

// How the reader takes operands. Vorda call-frame information: high byte
// first, no DW_OP_addr, the memory-type extensions on.
struct LocationExprReaderSettings {
  bool little_endian = false;
  std::uint32_t address_size = 0;
  bool vorda_mode = true;
};

// Reads one expression; registers and frames are looked up in the names
// block. Corrupt bytes end in the internal error "Malformed location
// expression"; a 32-bit operand that does not fit throws std::runtime_error
// "ULEB field too big to fit in 32 bits".
LocationExprRef read_location_expression(std::span<const std::uint8_t> bytes,
                                         const CfiNamesBlock& names,
                                         const LocationExprReaderSettings& settings = {});

}  // namespace linker
