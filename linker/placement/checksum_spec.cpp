/*
 * Turns checksum requests into commands, computes each one over the bytes of an output image and
 * stores the value there. create_checksum_commands fills the shared command list and adds a
 * generated part for each value, so it has to run before addresses are assigned. Once the parts
 * have addresses, write_checksums computes and stores the commands in list order, and a later
 * checksum can cover the value of an earlier one. Segments given by name become address ranges
 * through a lookup at compute time, since their places are not known when the command is made.
 */
#include "linker/placement/checksum_spec.h"

#include <algorithm>
#include <limits>

#include "linker/driver/checksum_requests.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/generated_parts.h"
#include "linker/input/internal_modules.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/placement/segment_bounds.h"

namespace linker {
namespace {

// Owns the commands of the run. checksum_commands hands out this very list, so callers see and can
// change what write_checksums works on.
std::vector<ChecksumSpecHolder> commands;
// The link phase makes the commands (and their parts) once per run.
bool commands_created = false;

// The bytes of one range, block by block as the image holds them; stops
// at the first address the image does not hold. Returns the last address
// fed, or first - 1 when none was.
CheckedInt64 feed_range(ChecksumAccumulator& accumulator, const ChecksumImage& image,
                        const AreaRange& range) {
  CheckedInt64 at = range.first;
  if (range.IsEmpty()) return at - CheckedInt64::One();
  while (!(range.last < at)) {
    // Both ends are inclusive, hence the 1: from 0x100 to 0x1FF there are 0x100 bytes left. If the
    // image holds only 0x100 to 0x17F, one block of 0x80 bytes is fed, the next request gives 0
    // and the result is 0x17F.
    const std::uint64_t left = (range.last - at).Magnitude() + 1;
    const std::size_t max = static_cast<std::size_t>(
        std::min<std::uint64_t>(left, std::numeric_limits<std::size_t>::max()));
    const std::uint8_t* data = nullptr;
    const std::size_t held = image.Bytes(AreaAddress(at, range.area), max, data);
    if (held == 0) break;
    accumulator.Feed(data, held);
    at += CheckedInt64::FromUnsigned64(held);
  }
  return at - CheckedInt64::One();
}

// The given ranges with the named segments' addresses added; false after
// error 170 or 171.
bool resolve_segments(const ChecksumSpec& command, const ChecksumSegmentLookup& segments,
                      AreaRangeMap& ranges, AreaRangeVector& range_list) {
  // A failed name adds no range and the loop goes on, so every bad name gets its own error in one
  // pass.
  bool resolved = true;
  for (const std::string& name : command.segment_refs) {
    const ChecksumSegmentPlace place = segments ? segments(name) : ChecksumSegmentPlace{};
    if (place.state != ChecksumSegmentPlace::kPlaced) {
      diag_text_arg(3, name);
      report_error(place.state == ChecksumSegmentPlace::kPacked ? 171 : 170);
      resolved = false;
      continue;
    }
    ranges.Insert(place.range);
    if (command.one_range_at_a_time) range_list.push_back(place.range);
  }
  return resolved;
}

// Returns the register the accumulator starts from and records the other form in
// alternative_initial. With an odd polynomial, running the bytes of alternative_initial from zero
// leads to the returned register, whichever form was requested. For a sum the two are equal.
std::uint32_t starting_value(ChecksumSpec& command) {
  const ChecksumAlgorithm& algorithm = command.algorithm;
  const std::uint32_t initial = command.initial;
  if (command.bytewise_initial) {
    command.alternative_initial = checksum_unrun_initial(initial, algorithm);
    return initial;
  }
  command.alternative_initial = initial;
  return checksum_bytewise_initial(algorithm, initial);
}

// Bytes are fed in the order of the parts, which matters for a CRC. Each part is cut down to what
// the command covers, less the places of checksums not yet stored. Intersect and Subtract change
// their second argument, so ranges and pending stay whole for the next part.
void feed_parts(ChecksumSpec& command, ChecksumAccumulator& accumulator, const ChecksumImage& image,
                const AreaRangeVector& parts, const AreaRangeMap& ranges,
                const AreaRangeMap& pending) {
  for (const AreaRange& part : parts) {
    AreaRangeMap piece = AreaRangeMap::Canonical(AreaRangeMap::FromRange(part));
    AreaRangeMap::Intersect(ranges, piece);
    AreaRangeMap::Subtract(pending, piece);
    for (const AreaRange& range : piece) {
      feed_range(accumulator, image, range);
      command.summed_ranges.Insert(range);
    }
  }
}

// Follows the request's own list of ranges instead of the parts. The recorded range ends at the
// last byte really fed, so one that the image holds only in part is recorded short.
void feed_one_at_a_time(ChecksumSpec& command, ChecksumAccumulator& accumulator,
                        const ChecksumImage& image, const AreaRangeVector& range_list,
                        const AreaRangeMap& pending) {
  const AreaRangeVector pieces = subtract_from_each(canonical_range_list(range_list), pending);
  for (const AreaRange& range : pieces) {
    const CheckedInt64 last = feed_range(accumulator, image, range);
    command.summed_range_list.push_back(
        AreaRange::FromFirstLast(range.FirstAddress(), AreaAddress(last, range.area)));
  }
}

void store_value(ChecksumImage& image, const ChecksumSpec& command) {
  // The Z80 and 64180 keep multi-byte values low byte first.
  AreaAddress at = AreaAddress::Canonical(command.location.FirstAddress());
  // The cast drops the high bits that a complement leaves: a 2-byte value of 0xFFFFEDCB is stored
  // as 0xCB, then 0xED.
  for (unsigned i = 0; i < command.algorithm.size; ++i) {
    image.Store(at++, static_cast<std::uint8_t>(command.value >> (8 * i)));
  }
}

AreaRange part_location(const ChecksumSpec& command) {
  const segment_record* part = command.checksum_part;
  // A command made without a part keeps the location already set in it.
  if (part == nullptr) return command.location;
  return AreaRange::FromStartSize(part->address, part->size);
}

}  // namespace

// The caller must have set the command's location and entered it in pending; otherwise the
// checksum would count the old bytes of its own place.
void ChecksumSpec::Compute(ChecksumSpec& command, const ChecksumImage& image,
                           const AreaRangeVector& parts, const AreaRangeMap& pending,
                           const ChecksumSegmentLookup& segments) {
  // Every output computes again: the named segments join copies of the
  // ranges, never the command's own, so no range is counted twice.
  AreaRangeMap ranges = command.ranges;
  AreaRangeVector range_list = command.range_list;
  command.summed_ranges = AreaRangeMap();
  command.summed_range_list.clear();
  resolve_segments(command, segments, ranges, range_list);
  const AreaRangeMap canonical_pending = AreaRangeMap::Canonical(pending);

  // The start value is worked out even when nothing is fed, so an empty selection gives the
  // initial register passed through Result.
  ChecksumAccumulator accumulator(command.algorithm, starting_value(command));
  if (command.one_range_at_a_time) {
    feed_one_at_a_time(command, accumulator, image, range_list, canonical_pending);
  } else {
    feed_parts(command, accumulator, image, parts, AreaRangeMap::Canonical(ranges),
               canonical_pending);
  }
  command.value = accumulator.Result();
}

ChecksumSpecHolder new_checksum_spec(const checksum_request& request, bool make_part) {
  auto command = std::make_unique<ChecksumSpec>();
  command->algorithm = ChecksumAlgorithm{request.size, request.algorithm, request.polynomial,
                                         request.complement, request.mirror};
  command->bytewise_initial = request.initial_bytewise;
  command->mirrored_initial = request.initial_mirrored;
  command->one_range_at_a_time = request.one_range_at_a_time;
  command->symbol_name = request.symbol;
  // The mask also checks the size, so a bad one ends the run before any part is added.
  command->initial = request.initial & checksum_full_mask(request.size);
  // The register itself runs unmirrored, with mirroring applied to the bytes going in and the
  // result coming out, so a mirrored initial value is turned round once here.
  if (request.initial_mirrored) {
    command->initial = reverse_checksum_bits(command->initial, request.size);
  }
  for (const AreaRange& range : request.ranges) {
    command->ranges.Insert(range);
    if (request.one_range_at_a_time) command->range_list.push_back(range);
  }
  command->segment_refs = request.segments;
  if (!make_part) return command;

  GeneratedPartDescription description;
  description.symbol_name = request.symbol;
  description.segment_name = request.segment;
  description.size = CheckedInt64::FromUnsigned32(request.size);
  description.has_contents = true;
  // Nothing needs to refer to the value's bytes for them to stay in the
  // program.
  description.independent = true;
  command->checksum_part = add_generated_segment_part(*get_internal_module(kInternalChecksum),
                                                      request.alignment_exponent, description);
  // write_checksums announces the value under this same name; the two spellings must stay in step.
  get_plain_name(request.symbol + "__value")->marked = true;
  return command;
}

ChecksumSpecHolder clone_checksum_spec(const ChecksumSpecHolder& holder) {
  if (holder == nullptr) return nullptr;
  return std::make_unique<ChecksumSpec>(*holder);
}

void delete_checksum_spec(ChecksumSpecHolder& holder) { holder.reset(); }

void create_checksum_commands() {
  // A second pass would add a second set of generated parts. Only reset_checksum_commands opens
  // the way for another.
  if (commands_created) return;
  commands_created = true;
  commands.clear();
  for (const checksum_request& request : checksum_requests()) {
    commands.push_back(new_checksum_spec(request));
  }
}

std::vector<ChecksumSpecHolder>& checksum_commands() { return commands; }

void write_checksums(ChecksumImage& image, const AreaRangeVector& parts,
                     const ChecksumSegmentLookup& segments, const ChecksumAnnounce& announce) {
  AreaRangeMap pending;
  // All locations are entered before anything is computed, so that the first checksum already
  // leaves out the later ones. Say A is stored at 0x7FFE and B at 0x7FFC, 2 bytes each, and both
  // cover 0 to 0x7FFF: A skips both places, while B skips only its own and counts A's stored
  // bytes.
  for (ChecksumSpecHolder& command : commands) {
    command->location = part_location(*command);
    pending.Insert(command->location);
  }
  for (ChecksumSpecHolder& command : commands) {
    ChecksumSpec::Compute(*command, image, parts, pending, segments);
    if (announce) announce(command->symbol_name + "__value", command->value);
    store_value(image, *command);
    // From here on the value is in the image, and later commands may count it.
    AreaRangeMap done = AreaRangeMap::FromRange(command->location);
    AreaRangeMap::Subtract(done, pending);
  }
}

namespace {

// Looked up without entering the name: a checksum must not add names.
segment_name_node* find_segment_name(const std::string& name) {
  segment_name_node* found = nullptr;
  for_each_segment_name([&](segment_name_node* node) {
    // The walk goes on after a match, so the null test is what keeps the first one.
    if (found == nullptr && (node->flags & kSegmentNameNamespace) == 0 && node->name == name) {
      found = node;
    }
  });
  return found;
}

bool has_bounds(const segment_record* first) {
  return first->kind == kSegmentRelocatable || first->kind == kSegmentStack ||
         first->kind == kSegmentCommon;
}

}  // namespace

// Gives a range only for a segment whose first record has bounds and is placed. The packed test
// comes before the record is looked at, so that such a name gets its own error; an unknown or
// unplaced name returns the place as constructed.
ChecksumSegmentPlace placed_segment_place(const std::string& name) {
  ChecksumSegmentPlace place;
  segment_name_node* node = find_segment_name(name);
  if (node == nullptr) return place;
  if (node->packed_name) {
    place.state = ChecksumSegmentPlace::kPacked;
    return place;
  }
  const segment_record* first = node->first_record;
  if (first == nullptr || !has_bounds(first) || (first->flags_b & kPartPlaced) == 0) {
    return place;
  }
  CheckedInt64 low;
  CheckedInt64 high;
  get_low_high_M07(first, low, high);
  place.state = ChecksumSegmentPlace::kPlaced;
  // high is one past the last address: 0x4000 and 0x4100 give 0x4000 to 0x40FF. Equal bounds give
  // an empty range at low, since taking one from high would put the last address before the first.
  place.range = high <= low ? AreaRange::FromOffsets(OffsetRange::EmptyAt(low), first->address.area)
                            : AreaRange::FromOffsets(
                                  OffsetRange::FromFirstLast(low, high - CheckedInt64::One()),
                                  first->address.area);
  return place;
}

// Destroys the commands, so pointers to them end here, and lets the next run create its own and
// give its warnings afresh.
void reset_checksum_commands() {
  commands_created = false;
  commands.clear();
  reset_checksum_warnings();
}

}  // namespace linker
