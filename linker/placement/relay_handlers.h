// The expression handlers of the relay search. A conditional reference is a
// t_try whose first alternative is the direct form and whose second is the
// long form; the handlers run it against the addresses of a test placement
// instead of the dump context. RelayStackHandler asks whether the reference
// reaches the target it names, TestPlacementStackHandler whether it would
// reach a candidate copy placed elsewhere.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "linker/placement/area_address.h"
#include "linker/placement/stack_handler.h"

namespace linker {

struct module_record;
struct segment_record;
struct scoped_name;

// The part addresses of the last test placement.
using PartAddressMap = std::unordered_map<const segment_record*, std::uint64_t>;

// The address the map gives the part (0 when the part is not in it), in
// the area of the part's current address.
AreaAddress mapped_part_address(const segment_record& part, const PartAddressMap& map);
// The part's current address minus its mapped address.
CheckedInt64 part_address_shift(const segment_record& part, const PartAddressMap& map);

// The names of the modules' externals by index.
class RelayNames {
 public:
  virtual ~RelayNames() = default;
  virtual const scoped_name* ExternalName(const module_record& module, std::uint32_t index) const = 0;
};

// The names the object input recorded in each module's external table.
class ModuleExternalNames final : public RelayNames {
 public:
  const scoped_name* ExternalName(const module_record& module, std::uint32_t index) const override;
};

// Flags of a relay evaluation.
enum : std::uint8_t {
  kRelaySameSegment = 0x01,  // set by the caller of a test
  kRelayTryMet = 0x02,
  kRelayCandidateBelow = 0x04,  // set by the caller of a test
  kRelayFromCorrected = 0x10,
  kRelayOverflowExternal = 0x20,
};

class RelayStackHandler : public StackHandler {
 public:
  RelayStackHandler(const segment_record& from_part, const RelayNames& names,
                    const PartAddressMap& map);

  bool GetStackTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                   VordaStackHandler& stack, OutputFilterM08* filter, bool report) override;
  bool StepTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
               VordaStackHandler& stack, OutputFilterM08* filter, bool report) override;
  AreaAddress PartAddress(std::int32_t part, std::int32_t offset) override;
  AreaAddress CurrentAddress() override;
  const segment_record* CurrentPart() override;
  bool Try(stream_M02& stream, vorda_read_state_M08& state, VordaStackHandler& stack,
           OutputFilterM08* filter, bool report) override;
  AreaAddress ExternalAddress(std::uint32_t index, bool check) override;
  const global_name_record* ExternalName(std::uint32_t index) override;
  bool HasPart(std::int32_t part) override;
  virtual AreaAddress PlacedAddress(const segment_record& part, std::int32_t offset);

  std::int32_t reference_offset = 0;
  AreaAddress from_address;
  AreaAddress candidate_address;  // tests only
  std::uint8_t flags = 0;

 protected:
  // The alternative of the t_try that this handler runs (0 or 1).
  virtual std::uint32_t TryAlternative() const { return 0; }
  const scoped_name* ExternalNameRecord(std::uint32_t index);

  const segment_record& from_part_;
  const module_record* module_;
  const RelayNames& names_;
  const PartAddressMap& map_;
};

class TestPlacementStackHandler final : public RelayStackHandler {
 public:
  using RelayStackHandler::RelayStackHandler;

  AreaAddress PartAddress(std::int32_t part, std::int32_t offset) override;
  AreaAddress CurrentAddress() override;
  const global_name_record* ExternalName(std::uint32_t index) override;

 protected:
  std::uint32_t TryAlternative() const override { return 1; }
};

// Runs an expression (tags up to the end byte 0xFF) through a handler on a
// fresh numeric stack, with the object-format version of the from part's
// module and an output filter that ignores everything. True when every tag
// was accepted.
bool evaluate_relay_expression(RelayStackHandler& handler, const std::uint8_t* code,
                               std::size_t length, std::uint8_t format_version);

}  // namespace linker
