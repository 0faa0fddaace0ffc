// Checksum commands ("-J"): each reserves a segment part for its value when
// it is made, and at output time sums or CRCs the image bytes of its ranges
// and stores the value in that part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linker/placement/area_range.h"
#include "linker/placement/area_range_map.h"
#include "linker/placement/checksum_algorithm.h"

namespace linker {

struct checksum_request;
struct segment_record;

// The image a checksum reads and writes, in canonical addresses.
class ChecksumImage {
 public:
  virtual ~ChecksumImage() = default;
  // The bytes the image holds without a gap from the address on, at most
  // max of them; 0 (data untouched) when it holds no byte there.
  virtual std::size_t Bytes(const AreaAddress& at, std::size_t max,
                            const std::uint8_t*& data) const = 0;
  virtual void Store(const AreaAddress& at, std::uint8_t byte) = 0;
};

// Where a segment named in a checksum's range list lies.
struct ChecksumSegmentPlace {
  enum State { kUndefined, kPacked, kPlaced };
  State state = kUndefined;
  AreaRange range;  // kPlaced: the addresses the segment occupies
};
using ChecksumSegmentLookup = std::function<ChecksumSegmentPlace(const std::string& name)>;

struct ChecksumSpec {
  ChecksumAlgorithm algorithm;
  bool bytewise_initial = false;
  bool mirrored_initial = false;
  bool one_range_at_a_time = false;
  AreaRangeMap ranges;                   // the given ranges, united
  AreaRangeVector range_list;            // in the order given (one at a time)
  std::vector<std::string> segment_refs;  // segments named in the ranges
  segment_record* checksum_part = nullptr;
  AreaRange location;                    // the value's bytes once placed
  std::string symbol_name = "__checksum";
  std::uint32_t value = 0;
  std::uint32_t initial = 0;              // as given, after mirroring
  std::uint32_t alternative_initial = 0;  // the same start in the other form
  AreaRangeMap summed_ranges;
  AreaRangeVector summed_range_list;      // one at a time: first to last fed

  // Sets value, alternative_initial and the summed ranges. parts: the
  // address ranges of the image's segment parts with contents, in order;
  // pending: the locations of the checksums not computed yet, this one's
  // included. Errors 170 and 171 for segments that cannot be summed.
  static void Compute(ChecksumSpec& command, const ChecksumImage& image,
                      const AreaRangeVector& parts, const AreaRangeMap& pending,
                      const ChecksumSegmentLookup& segments);
  static std::string SymbolName(const ChecksumSpec& command) { return command.symbol_name; }
};

using ChecksumSpecHolder = std::unique_ptr<ChecksumSpec>;

// The command of a "-J" option. With make_part the value's segment part
// is added to the internal module "?CHECKSUM", and the symbol's "__value"
// name is entered as used.
ChecksumSpecHolder new_checksum_spec(const checksum_request& request, bool make_part = true);
ChecksumSpecHolder clone_checksum_spec(const ChecksumSpecHolder& holder);
void delete_checksum_spec(ChecksumSpecHolder& holder);

// The run's commands in option order, made from the "-J" requests when the
// link phase has its internal modules.
void create_checksum_commands();
std::vector<ChecksumSpecHolder>& checksum_commands();

// The output phase, per output before its writer: computes every command
// in option order over the image, stores each value (in little-endian
// order) and announces "<symbol>__value" with its value. A command's bytes
// stay out of earlier checksums and enter later ones.
using ChecksumAnnounce = std::function<void(const std::string& name, std::uint32_t value)>;
void write_checksums(ChecksumImage& image, const AreaRangeVector& parts,
                     const ChecksumSegmentLookup& segments, const ChecksumAnnounce& announce);

// Where the program's placed segment of that name lies: undefined for a
// name no segment has (error 170), packed for a name whose parts went into
// packed segments (error 171). The lookup the output phase passes to
// write_checksums.
ChecksumSegmentPlace placed_segment_place(const std::string& name);

void reset_checksum_commands();

}  // namespace linker
