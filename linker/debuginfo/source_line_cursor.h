// Turns the steps of one statement information into the line records of an
// output, while the output phase writes the bytes of the segment part that
// holds the code block.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/di_file.h"
#include "linker/debuginfo/statement_info.h"
#include "linker/output/output_filter.h"
#include "linker/placement/area_address.h"

namespace linker {

class SourceLineCursor {
 public:
  // block_start: the part's address plus the code block's offset in it.
  // part_in_module: whether the part belongs to the module being written;
  // when it does not, StepsAt does nothing.
  SourceLineCursor(const OgStatementInfo& info, const AreaAddress& block_start,
                   std::vector<const DiFile*> files, OutputFilterM08& filter,
                   bool part_in_module = true);

  bool HasLines() const;
  // Emits a file-start step at offset 0 with line code 14.
  void EmitFileStart();
  // Consumes the steps at the address and emits the last line step of them.
  void StepsAt(const AreaAddress& address);

  std::uint32_t CurrentStep() const { return current_; }
  const AreaAddress& CurrentAddress() const { return current_address_; }

 private:
  void Advance();
  void Emit(const OgStatementInfo::Step& step, std::uint8_t line_code);

  StatementInfoHolder info_;
  AreaAddress block_start_;
  std::vector<const DiFile*> files_;
  OutputFilterM08& filter_;
  bool part_in_module_;
  std::int32_t last_file_ = -1;
  std::uint32_t current_ = 0;
  AreaAddress current_address_;
};

}  // namespace linker
