// The CFI instruction encoder: a builder that keeps the current rules and,
// whenever a row ends, writes the instructions that lead from the previous
// row's rules to the current ones, preceded by the code advance. The Vorda
// writer uses it with extensions and factored offsets; a DWARF writer can
// restrict it to the shared codes and translate resource numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/cfi_frame_info.h"
#include "linker/debuginfo/cfi_rule_state.h"
#include "linker/elf/output_buffer.h"

namespace linker {

// Mode bits.
inline constexpr unsigned kCfiExtensions = 1;      // codes 0x1C to 0x25, 0x21 and 0x22
inline constexpr unsigned kCfiFactoredOffsets = 2; // 0x0C and 0x0E offsets divided by DA
inline constexpr unsigned kCfiVordaMode = kCfiExtensions | kCfiFactoredOffsets;

// Register numbers to write in place of resource indices (-1: none).
struct CfiNumberTranslator {
  std::vector<std::int32_t> numbers;
  std::int32_t return_address_column = -1;
  std::int32_t Number(std::uint32_t index) const {
    return index < numbers.size() ? numbers[index] : -1;
  }
};

// The bytes written and their order for 2- and 4-byte operands.
struct CfiOutput {
  object_format_output_buffer& bytes;
  bool little_endian = false;
};

struct CfiTransition {
  std::int32_t data_alignment = 1;
  const CfiNumberTranslator* translator = nullptr;
  unsigned mode = kCfiVordaMode;
  std::int64_t return_address_index = -1;
  std::int32_t return_address_column = -1;
};

// The instructions from the previous rules to the target rules; a rule
// that returns to its initial rule is written as a restore.
void write_cfi_row_transition(const CfiRuleState& target, const CfiRuleState& previous,
                              const CfiRuleState& initial, CfiOutput& out,
                              const CfiTransition& how);

class OgVordaCfiInstructions : public OgCfiRowData {
 public:
  OgVordaCfiInstructions(CfiCommonRef common, const CfiNumberTranslator* translator,
                         unsigned mode, CfiOutput& out);
  // Writes nothing: ending the last row can fail, so the caller ends it
  // with EndRow while a failure can still unwind.
  ~OgVordaCfiInstructions() override;

  void RememberState() override;
  void RestoreState() override;
  void SetCodeOffset(std::uint32_t offset) override;
  // The end of a row: the advance and the changes since the last row.
  void EndRow();

 private:
  void WriteAdvance();

  CfiCommonRef common_;
  const CfiNumberTranslator* translator_;
  unsigned mode_;
  std::int32_t return_address_column_ = -1;
  CfiRuleState previous_;
  CfiRuleState initial_;
  CfiOutput& out_;
  std::uint32_t last_written_ = 0;
  std::uint32_t current_ = 0;
};

// The instructions of one frame; a row that starts at the code size is not
// written.
void walk_cfi_frames(const OgCallFrameInfo& frame, const CfiNumberTranslator* translator,
                     unsigned mode, CfiOutput& out);
// The COMMON's initial rules in full, as a DWARF CIE needs them.
void build_cfi_rows(const CfiCommon& common, const CfiNumberTranslator* translator, unsigned mode,
                    CfiOutput& out);

}  // namespace linker
