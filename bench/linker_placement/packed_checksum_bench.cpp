// 5,000 parts in 50 "-P" commands packed into fragmented ranges (one
// packing of every command per iteration), and two CRC-32 checksums over a
// 1 MB image.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "bench/support/segment_parts.h"
#include "linker/driver/checksum_requests.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/checksum_spec.h"
#include "linker/placement/packed_placement.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

// Builds one set of packed commands and one flat image, then times placement and checksum writing
// on them. The command set is made on first use and shared by later calls; the table of used
// ranges is separate from it. The checksum code gets its requests through a global list and
// reaches the image only through the interface that the flat image implements.
constexpr int kCommands = 50;
constexpr int kPartsPerCommand = 100;
constexpr int kRangesPerCommand = 40;
constexpr std::uint64_t kCommandSpan = 0x10000;
constexpr std::size_t kImageSize = 1 << 20;

using bench_support::N;
VoArea code() { return VoArea::FromKind(OgSegmentConstants::CODE); }

// The parts sit in a deque because next_segment holds their addresses: growth at the end of a
// deque leaves earlier elements in place, while a vector would move them.
struct PackedProgram {
  std::deque<segment_record> parts;
  std::deque<placement_command> commands;
  std::vector<segment_record*> first_segments;

  PackedProgram() {
    for (int c = 0; c < kCommands; ++c) {
      placement_command& command = commands.emplace_back();
      command.kind = kPlacementPacked;
      command.option_text = "-P";
      const std::uint64_t base = c * kCommandSpan;
      // Ranges of varying size with gaps between them, so that the
      // strategies have something to choose.
      for (int r = 0; r < kRangesPerCommand; ++r) {
        // Starts are 0x600 apart and sizes run from 0x200 to 0x400, so a gap of at least 0x200
        // follows each range. For r = 7 the range is base + 0x2A00 to base + 0x2CFF. The last one
        // ends at base + 0xEDFF, inside the command's span, so ranges of different commands never
        // meet.
        const std::uint64_t first = base + r * 0x600;
        const std::uint64_t size = 0x200 + (r % 5) * 0x80;
        command.ranges.push_back(AreaRange::FromOffsets(
            OffsetRange::FromFirstLast(N(first), N(first + size - 1)), code()));
      }
      segment_record* previous = nullptr;
      for (int s = 0; s < kPartsPerCommand; ++s) {
        const std::string name = "PACK" + std::to_string(c) + "_" + std::to_string(s);
        // Sizes lie between 0x20 and 0xC0 in an order that repeats after 11 parts: 0x20, 0x60,
        // 0xA0, 0x30 and so on. A command's 100 parts take 11,120 bytes of the 30,720 in its
        // ranges.
        segment_record& part = bench_support::add_named_part(
            parts, name, 0x20 + (s * 37 % 11) * 0x10, static_cast<std::uint8_t>(s % 3));
        part.flags_a = kPartEndsRun;
        command.names.push_back(part.name_node);
        if (previous != nullptr) previous->next_segment = &part;
        previous = &part;
      }
      first_segments.push_back(command.names.front()->first_record);
    }
  }
};

PackedProgram& packed_program() {
  static PackedProgram p;
  return p;
}

void BM_PackedPlacement(benchmark::State& state) {
  PackedProgram& p = packed_program();
  for (auto _ : state) {
    // One table serves all 50 commands of an iteration, but a new iteration must not find the
    // space of the last one occupied.
    UsedRangesTable used(nullptr);
    PackResults results;
    for (int c = 0; c < kCommands; ++c) {
      place_packed_command(p.commands[c], p.commands[c].ranges, p.first_segments[c], used, results,
                           false, nullptr);
    }
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(state.iterations() * kCommands * kPartsPerCommand);
}
BENCHMARK(BM_PackedPlacement)->Unit(benchmark::kMillisecond);

// The whole image in one block.
class FlatImage : public ChecksumImage {
 public:
  FlatImage() : bytes_(kImageSize) {
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7);
  }
  // Lends a pointer into the image and returns how many bytes can be read there, at most max. At
  // offset 1,048,570 with max 4,096 the result is 6. An offset that is negative or past the end
  // gives 0 and leaves data as it was; that test also keeps the subtraction below from wrapping.
  std::size_t Bytes(const AreaAddress& at, std::size_t max,
                    const std::uint8_t*& data) const override {
    const std::uint64_t offset = at.offset.Magnitude();
    if (at.offset.IsNegative() || offset >= bytes_.size()) return 0;
    data = bytes_.data() + offset;
    return std::min<std::size_t>(max, bytes_.size() - offset);
  }
  void Store(const AreaAddress& at, std::uint8_t byte) override {
    const std::uint64_t offset = at.offset.Magnitude();
    if (offset < bytes_.size()) bytes_[offset] = byte;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

void BM_TwoCrc32Checksums(benchmark::State& state) {
  FlatImage image;
  // Stops 8 bytes before the end because the two results are located there, at kImageSize - 8 and
  // kImageSize - 4. Neither range includes a result, so a stored checksum does not change the next
  // iteration's input.
  const AreaRange whole = AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(N(0), N(kImageSize - 9)), code());
  std::vector<ChecksumSpecHolder>& commands = checksum_commands();
  commands.clear();
  for (int i = 0; i < 2; ++i) {
    checksum_request request;
    request.size = 4;
    request.algorithm = kChecksumCrc32;
    request.polynomial = 0x4C11DB7;
    request.ranges = {whole};
    ChecksumSpecHolder command = new_checksum_spec(request, false);
    command->location = AreaRange::FromOffsets(
        OffsetRange::FromFirstLast(N(kImageSize - 8 + 4 * i), N(kImageSize - 5 + 4 * i)), code());
    commands.push_back(std::move(command));
  }
  const AreaRangeVector parts{AreaRange::FromOffsets(
      OffsetRange::FromFirstLast(N(0), N(kImageSize - 1)), code())};
  for (auto _ : state) {
    write_checksums(image, parts, nullptr, nullptr);
    benchmark::DoNotOptimize(commands.front()->value);
  }
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kImageSize));
  commands.clear();
}
BENCHMARK(BM_TwoCrc32Checksums)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace linker
