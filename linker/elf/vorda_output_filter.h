// The Vorda debug output's filter: the record loop hands it each module's
// frame records, symbols, functions, blocks, statements and code bytes;
// at the module's end the filter writes the whole module, with its running
// CRC, to the output.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "linker/elf/output_buffer.h"
#include "linker/elf/vorda_debug_events.h"
#include "linker/elf/vorda_versions.h"
#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"

namespace linker {

struct program_entry;
struct scoped_name;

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
  void FileReference(std::int32_t file_number, const std::vector<const DiFile*>& files) override;
  void SourceFile(const SourceStatement& statement, std::uint8_t line_code) override;
  void LinkerSymbol(const char* name, std::uint32_t value) override;

  // The absolute symbols collected from the modules (input class 1), to
  // which the caller adds the command line's.
  std::vector<VordaAbsoluteSymbol>& AbsoluteSymbols() { return absolute_; }
  // After the record loop: the content made for the whole program (the
  // checksums among it), then "?ABS_ENTRY_MOD" when it has symbols or
  // bytes, then every module.
  void WriteModules(std::uint8_t day, std::uint8_t month, std::uint8_t year);

 private:
  struct CodeEvent {
    bool positioned = false;
    std::uint32_t address = 0;
    std::uint8_t memory_type = 1;
    std::vector<std::uint8_t> bytes;  // the records, encoded
  };
  // A source file of the module's statement information, written as a
  // file reference after the module's own.
  struct StatementFile {
    std::string name;
    std::int64_t time_stamp = 0;
  };
  // A module read to its end and written once the whole program's bytes
  // (checksums included) are known.
  struct PendingModule {
    const module_record* module = nullptr;
    std::vector<DebugFrameRecord> frame;
    std::vector<DebugSymbol> symbols;
    std::vector<CodeEvent> events;
    std::vector<ImageRun> runs;  // in address order
    std::vector<StatementFile> files;
  };

  bool SymbolKept(const DebugSymbol& symbol, bool may_be_module_local) const;
  void WriteSymbol(object_format_output_buffer& out, const DebugSymbol& symbol, bool in_block);
  void WriteCodePhase(const std::vector<ImageRun>& runs, const std::vector<CodeEvent>& events);
  void Org(std::uint8_t memory_type, std::uint32_t address);
  void BeginRecord(const char* name, std::uint8_t kind, std::uint8_t day, std::uint8_t month,
                   std::uint8_t year);
  void FinishModule(const program_entry* entry);
  void WriteFrame(const std::vector<DebugFrameRecord>& frame, std::uint8_t tag);
  void WriteStatementFiles(const PendingModule& module);
  void WriteModule(const PendingModule& module);
  void WriteAbsoluteModule(std::uint8_t day, std::uint8_t month, std::uint8_t year);
  void TakeLooseRuns();
  void CompleteImage();
  std::uint32_t TypeIndex(std::uint32_t index) const;

  OgBuffer::Out& sink_;
  VordaVersionRow version_;
  std::vector<std::uint32_t> redirect_;
  OutputImage image_;
  object_format_output_buffer out_;

  // The module in hand.
  const module_record* module_ = nullptr;
  PendingModule pending_;
  int depth_ = 0;
  bool statements_lost_ = false;
  std::string lost_file_;  // the file of the first statement lost
  // The module's locals that "-n"/"-nc" leave in the output.
  std::unordered_set<const scoped_name*> kept_locals_;
  // File references the module brings itself; the statement files follow.
  std::uint32_t own_file_references_ = 0;
  std::int32_t statement_file_ = -1;
  bool file_switch_pending_ = false;

  std::vector<PendingModule> modules_;
  std::vector<VordaAbsoluteSymbol> absolute_;
  // Bytes written outside the modules, and the generated content that
  // lies outside every module's bytes.
  std::vector<ImageRun> loose_runs_;
  std::vector<ImageRun> absolute_runs_;
  // Where the loader's load address stands while the code phase is written.
  bool load_known_ = false;
  std::uint32_t load_address_ = 0;
  std::uint8_t load_type_ = 0;
};

// The loader's segment type (0 to 6) of an object-format segment-type code.
std::uint8_t loader_segment_type(std::int32_t code);

}  // namespace linker
