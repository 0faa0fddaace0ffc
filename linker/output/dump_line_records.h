// What the output phase's record loop makes of a module's line sequence and
// statement information: the sequence is decoded once per module, each
// statement-information data block again against it, and the blocks that
// carry lines become cursors that announce source statements to the filter
// while the code bytes of their part are written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "linker/debuginfo/source_line_cursor.h"
#include "linker/debuginfo/statement_info_registry.h"
#include "linker/input/index_translators.h"
#include "linker/placement/area_address.h"

namespace linker {

struct module_record;
struct stream_M02;
class OutputFilterM08;

// The output phase's line sequence of a module.
class SourceLineSequenceM08 : public OgSourceLineSequence {};

// The output phase's translator of a module's indexes: a symbol index is an
// external number (whose name the loader already took through the "-e"
// replacements as a global plain name); a type index below 100 is a basic
// type and gives index + 1, a larger one the output number of the module's
// type record + 1 (0 when the module has no such record). A function index
// that names no external names a function record of the module (its
// f-index); without one there is no name.
class FromIndicesM08 : public OgVordaStatementInfoReaderFromIndices {
 public:
  explicit FromIndicesM08(const module_record& module) : module_(module) {}
  scoped_name* SymbolIndex(std::uint32_t index) override;
  scoped_name* FunctionName(std::uint32_t index) override;
  std::uint32_t TypeIndex(std::uint32_t index) override;

 private:
  const module_record& module_;
};

class ModuleLineRecords {
 public:
  explicit ModuleLineRecords(const module_record& module) : indices_(module) {}

  // Decodes the module's t_source_line_sequence record, when the loader
  // noted one, and leaves the stream where the record ends.
  void LoadSequence(stream_M02& stream, const module_record& module);

  // One t_statement_info payload. A COMMON block is registered; a data block
  // whose steps carry lines starts a cursor at block_start (the current
  // address of the part the record lies in), replacing the part's last one.
  // Suppressed parts get no cursor: their code is not in the output.
  void StatementInfo(std::span<const std::uint8_t> payload, std::uint32_t part,
                     const AreaAddress& block_start, bool suppressed, OutputFilterM08& filter);

  // Called before the code byte at the address of the part is written.
  void BeforeByte(std::uint32_t part, const AreaAddress& address);

  const DiSourceLineSequence* Sequence() const { return sequence_.get(); }
  const std::vector<RcPtr<DiFile>>& Files() const { return files_; }

 private:
  // Steps refer to the sequence: it is declared first so that it outlives
  // the cursors.
  std::unique_ptr<SourceLineSequenceM08> sequence_;
  std::vector<RcPtr<DiFile>> files_;
  StatementInfoRegistry commons_;
  FromIndicesM08 indices_;
  std::map<std::uint32_t, std::unique_ptr<SourceLineCursor>> cursors_;  // by part number
};

// The bytes of an SV field: a varint count, then that many bytes.
std::vector<std::uint8_t> read_sv_payload(stream_M02& stream);

}  // namespace linker
