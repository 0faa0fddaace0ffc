// The Vorda debug output's filter: the record loop hands it each module's
// frame records, symbols, functions, blocks, statements and code bytes;
// at the module's end the filter writes the whole module, with its running
// CRC, to the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/elf/output_buffer.h"
#include "linker/elf/vorda_debug_events.h"
#include "linker/elf/vorda_versions.h"
#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"

namespace linker {

struct program_entry;

// The symbol phase of the "?ABS_ENTRY_MOD" module: absolute symbols.
struct VordaAbsoluteSymbol {
  std::string name;
  std::uint32_t value = 0;
  std::uint32_t type_index = 0;
  bool code_like = false;
};

class VordaOutputFilter : public DefaultOutputFilterM08 {
 public:
  // redirect: the type index to write for each output number from 100
  // (a typedef left out gives the type it names).
  VordaOutputFilter(OgBuffer::Out& sink, const VordaVersionRow& version,
                    std::vector<std::uint32_t> redirect);

  // The record loop writes each module's code bytes here.
  OutputImage& Image() { return image_; }

  bool WantsDebugRecords() override { return true; }
  void ModuleBegin(const module_record& module) override;
  void ModuleEnd(const module_record& module) override;
  void FrameRecord(const DebugFrameRecord& record) override;
  void Symbol(const DebugSymbol& symbol) override;
  void BlockBegin(const DebugBlock& block, const AreaAddress& at) override;
  void BlockEnd(const AreaAddress& at) override;
  void Statement(const DebugStatement& statement, const AreaAddress& at) override;
  void SourceFile(const SourceStatement& statement, std::uint8_t line_code) override;

  // The absolute symbols collected from the modules (input class 1), to
  // which the caller adds the command line's.
  std::vector<VordaAbsoluteSymbol>& AbsoluteSymbols() { return absolute_; }
  // Writes "?ABS_ENTRY_MOD" when it has symbols.
  void WriteAbsoluteModule(std::uint8_t day, std::uint8_t month, std::uint8_t year);

 private:
  struct CodeEvent {
    bool positioned = false;
    std::uint32_t address = 0;
    std::uint8_t memory_type = 1;
    std::vector<std::uint8_t> bytes;  // the records, encoded
  };

  void WriteSymbol(object_format_output_buffer& out, const DebugSymbol& symbol, bool in_block);
  void WriteCodePhase();
  void Org(std::uint8_t memory_type, std::uint32_t address);
  void BeginRecord(const char* name, std::uint8_t kind, std::uint8_t day, std::uint8_t month,
                   std::uint8_t year);
  void FinishModule(const program_entry* entry);
  void WriteFrame(std::uint8_t tag);
  std::uint32_t TypeIndex(std::uint32_t index) const;

  OgBuffer::Out& sink_;
  VordaVersionRow version_;
  std::vector<std::uint32_t> redirect_;
  OutputImage image_;
  object_format_output_buffer out_;

  // The module in hand.
  const module_record* module_ = nullptr;
  std::vector<DebugFrameRecord> frame_;
  std::vector<DebugSymbol> symbols_;
  std::vector<CodeEvent> events_;
  int depth_ = 0;
  bool statements_lost_ = false;
  std::vector<VordaAbsoluteSymbol> absolute_;
  // Where the loader's load address stands while the code phase is written.
  bool load_known_ = false;
  std::uint32_t load_address_ = 0;
  std::uint8_t load_type_ = 0;
};

// The loader's segment type (0 to 6) of an object-format segment-type code.
std::uint8_t loader_segment_type(std::int32_t code);

}  // namespace linker
