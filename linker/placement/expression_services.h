// What the expression machine needs from the rest of the linker: settings of
// the run and the state of the module being dumped. Each service is a
// function pointer that its owner installs once; an unset pointer gives the
// answer noted beside it, so the machine can run (and be tested) before or
// without the output phase.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/area_address.h"

namespace linker {

class OutputFilterM08;
class vorda_read_state_M08;
struct segment_record;
struct global_name_record;

// Where the dump stands, for the invalid-address report.
struct InvalidAddressContext {
  std::string module_name;
  std::string file_name;
  std::int32_t part_number = 0;
  AreaAddress current_address;
  AreaAddress part_start;
};

// Writes one code byte at the current position of the dump.
class ByteEmitter {
 public:
  virtual void Emit(std::uint8_t byte) = 0;

 protected:
  ~ByteEmitter() = default;
};

struct ExpressionServices {
  // Settings of the run.
  std::int32_t (*range_check_mode)() = nullptr;  // unset: 2 ("-R": 0, "-Rw": 1)
  // The program of an expression macro, ending with 0xFF; null when the
  // number was never defined. Unset: no macro is defined.
  const std::vector<std::uint8_t>* (*macro_program)(std::uint32_t number) = nullptr;

  // The module being dumped. Unset services answer as for an empty module.
  AreaAddress (*part_offset_address)(std::int32_t part, std::int32_t offset) = nullptr;
  AreaAddress (*current_address)() = nullptr;
  const segment_record* (*current_part)() = nullptr;
  std::int32_t (*current_part_index)() = nullptr;
  bool (*has_part)(std::int32_t part) = nullptr;
  std::uint32_t (*external_count)() = nullptr;
  AreaAddress (*external_value)(std::uint32_t index, bool check) = nullptr;
  const global_name_record* (*external_name)(std::uint32_t index) = nullptr;
  // True for the entry that an undefined name gets once it is reported.
  bool (*is_undefined_placeholder)(const global_name_record* name) = nullptr;
  bool (*code_is_absolute)() = nullptr;
  // The description of a segment part that range errors print.
  std::string (*part_description)(std::int32_t part) = nullptr;
  InvalidAddressContext (*invalid_address_context)() = nullptr;

  // Output. `count` is 1 to 4 bytes, written in the target's byte order
  // with the read state's dump contexts. Unset: nothing is written.
  void (*dump_value)(std::uint32_t value, int count, vorda_read_state_M08& state,
                     OutputFilterM08* filter) = nullptr;
  void (*dump_byte)(std::uint8_t value, vorda_read_state_M08& state,
                    OutputFilterM08* filter) = nullptr;
  // The filter's relocation-item slots; unset: the filter takes none.
  bool (*uses_relocation_items)(OutputFilterM08* filter, std::uint32_t macro) = nullptr;
  void (*relocation_item)(OutputFilterM08* filter, std::uint32_t macro,
                          const std::vector<AreaAddress>& operands,
                          ByteEmitter& emitter) = nullptr;
  // The explanation of a failed range check; false when nothing is to be
  // reported. Unset: "  Allowed range: ..." alone.
  bool (*build_operand_context_text)(std::int32_t value, std::int32_t part, std::int32_t high,
                                     std::int32_t low, OutputFilterM08* filter,
                                     vorda_read_state_M08& state, std::uint32_t check_number,
                                     std::string& text) = nullptr;
};

void set_expression_services(const ExpressionServices& services);
const ExpressionServices& expression_services();

}  // namespace linker
