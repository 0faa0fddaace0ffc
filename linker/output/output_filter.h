// The interface through which the record loop of the output phase drives
// each output format. Writers override what their format needs.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/area_address.h"

namespace linker {

class DiFile;
class OgCallFrameInfo;
struct module_record;
struct DebugFrameRecord;
struct DebugSymbol;
struct DebugBlock;
struct DebugStatement;

// Where a relocation item's bytes go.
class RelocationByteEmitter {
 public:
  virtual ~RelocationByteEmitter() = default;
  virtual void Emit(std::uint8_t byte) = 0;
};

// One source-statement record for the code address being written.
struct SourceStatement {
  std::uint32_t start_line = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_column = 0;
};

class OutputFilterM08 {
 public:
  virtual ~OutputFilterM08() = default;

  // Whether the format takes relocation items for the expression macro.
  virtual bool UsesRelocationItems(std::int32_t macro);
  // Writes the item (operands: the top of the stack first) and emits its
  // bytes. A format that claims items must override it.
  virtual void RelocationItem(std::int32_t macro, const std::vector<AreaAddress>& operands,
                              RelocationByteEmitter& emitter);
  // line_code: 12, 14 or 15.
  virtual void SourceFile(const SourceStatement& statement, std::uint8_t line_code) = 0;
  // The line records that follow belong to this file of the module's list
  // (-1: not in the list); files is that list.
  virtual void FileReference(std::int32_t file_number, const std::vector<const DiFile*>& files) = 0;
  // A symbol the linker made (the checksum values).
  virtual void LinkerSymbol(const char* name, std::uint32_t value) = 0;
  virtual bool WantsCallFrameInfo();
  // The frame stays the caller's.
  virtual void CallFrameInfo(const OgCallFrameInfo& frame, std::uintptr_t context);

  // The debug outputs: whether the loop hands over each module's frame,
  // symbol, function, block and statement records (false by default). The
  // addresses are those at which the records stand in the output.
  virtual bool WantsDebugRecords() { return false; }
  virtual void ModuleBegin(const module_record&) {}
  virtual void ModuleEnd(const module_record&) {}
  virtual void FrameRecord(const DebugFrameRecord&) {}
  virtual void Symbol(const DebugSymbol&) {}
  virtual void BlockBegin(const DebugBlock&, const AreaAddress&) {}
  virtual void BlockEnd(const AreaAddress&) {}
  virtual void Statement(const DebugStatement&, const AreaAddress&) {}
};

// A filter whose operations all do nothing (reference evaluation during
// placement uses one).
class DefaultOutputFilterM08 : public OutputFilterM08 {
 public:
  bool UsesRelocationItems(std::int32_t) override { return false; }
  void RelocationItem(std::int32_t, const std::vector<AreaAddress>&,
                      RelocationByteEmitter&) override {}
  void SourceFile(const SourceStatement&, std::uint8_t) override {}
  void FileReference(std::int32_t, const std::vector<const DiFile*>&) override {}
  void LinkerSymbol(const char*, std::uint32_t) override {}
  bool WantsCallFrameInfo() override { return false; }
  void CallFrameInfo(const OgCallFrameInfo&, std::uintptr_t) override {}
};

}  // namespace linker
