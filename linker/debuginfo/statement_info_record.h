// The object-format records of statement information (t_statement_info,
// tag 0xD5): COMMON blocks that fix the parameters of a compact line
// program, and data blocks that hold one statement information as a
// program over a COMMON block of the same module.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "linker/debuginfo/rc_object.h"
#include "linker/debuginfo/statement_info.h"
#include "linker/debuginfo/statement_info_registry.h"
#include "linker/elf/output_buffer.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/index_translators.h"

namespace linker {

// Decodes one payload (the bytes after the record's length): sub tag 1
// registers a COMMON block and leaves the holder alone, sub tag 2 puts a new
// statement information into the holder. Another sub tag is the internal
// error "Unknown statement info sub tag".
void read_statement_info_record(std::span<const std::uint8_t> payload,
                                StatementInfoRegistry& registry, VoFromIndex& translator,
                                const DiSourceLineSequence* sequence, StatementInfoHolder& holder);

// Decodes a data block (the payload after its sub tag).
StatementInfoHolder read_statement_info(std::span<const std::uint8_t> data,
                                        const StatementInfoRegistry& registry,
                                        VoFromIndex& translator,
                                        const DiSourceLineSequence* sequence);

// The object reader's check of one record while it loads a module: a COMMON
// block is registered; a data block is decoded against a line sequence of
// one made-up file and dropped.
void check_statement_info_record(std::span<const std::uint8_t> payload,
                                 StatementInfoRegistry& registry, VoFromIndex& translator);

// The output side's number of a step's type.
class VoToTypeIndex {
 public:
  virtual ~VoToTypeIndex() = default;
  virtual std::uint32_t TypeIndex(std::uint32_t type) = 0;
};

// What one written module's statement-info records share: the COMMON id of
// each address unit and the output's index translators.
struct StatementInfoWriterContext {
  StatementInfoWriterContext(VoToSymbolIndex& symbols, VoToTypeIndex* types = nullptr)
      : symbols(symbols), types(types) {}
  std::map<std::uint32_t, std::uint32_t> common_ids;  // address unit -> id
  VoToSymbolIndex& symbols;
  VoToTypeIndex* types;  // null: types keep their numbers
};

// Writes the COMMON record when the context has none for the information's
// address unit yet, then the data record.
void write_statement_info_record(const OgStatementInfo& info, StatementInfoWriterContext& context,
                                 object_format_output_buffer& buffer);

}  // namespace linker
