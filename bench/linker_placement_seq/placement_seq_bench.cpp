// 20,000 parts in 200 "-Z" commands over 1,000 reserved absolute blocks:
// one test placement per iteration (what the relay search repeats), and
// the overlap scan over the placed program.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "bench/support/segment_parts.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/overlap_check.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

// Places one large synthetic program over and over and scans the result for overlaps. The program
// is built once and shared by both benchmarks; placement leaves each part's address in it and the
// scan reads those addresses, so the scan benchmark does a placement of its own before its timed
// loop. Occupied space is kept in a separate table, in which the absolute blocks are reserved
// before the commands run.
constexpr int kCommands = 200;
constexpr int kSegmentsPerCommand = 100;
constexpr int kAbsoluteBlocks = 1000;
constexpr std::uint64_t kCommandSpan = 0x10000;

using bench_support::N;

struct Program {
  std::deque<segment_record> parts;
  std::deque<placement_command> commands;
  module_record content_module;
  placement_command* first = nullptr;

  Program() {
    const VoArea code = VoArea::FromKind(OgSegmentConstants::CODE);
    placement_command* previous = nullptr;
    for (int c = 0; c < kCommands; ++c) {
      placement_command& command = commands.emplace_back();
      command.option_text = "-Z";
      command.order_number = c;
      const std::uint64_t base = c * kCommandSpan;
      command.ranges = {AreaRange::FromOffsets(
          OffsetRange::FromFirstLast(N(base), N(base + kCommandSpan - 1)), code)};
      for (int s = 0; s < kSegmentsPerCommand; ++s) {
        const std::string name = "BENCH" + std::to_string(c) + "_" + std::to_string(s);
        const segment_record& part = bench_support::add_named_part(
            parts, name, 0x20 + (s % 7) * 8, static_cast<std::uint8_t>(s % 3));
        command.names.push_back(part.name_node);
      }
      // The links stay valid because a deque does not move its elements when it grows at the end.
      if (previous != nullptr) previous->next = &command;
      previous = &command;
    }
    first = &commands.front();
  }

  void ReserveContent(UsedRangesTable& used) {
    for (int b = 0; b < kAbsoluteBlocks; ++b) {
      // Deals the blocks out to the commands, five to each span, at offsets 0x400 to 0x1400. Block
      // 450 goes to command 50 at 0x320000 + 0xC00. The last offset, 5,120, is below the 5,560
      // bytes of a command's parts, so they cannot fill the range from its start without meeting
      // all five blocks.
      const std::uint64_t at = (b % kCommands) * kCommandSpan + 0x400 * (b / kCommands + 1);
      used.Reserve(N(at), N(at + 0xF), VoArea::FromKind(OgSegmentConstants::CODE), nullptr,
                   &content_module);
    }
  }
};

Program& program() {
  static Program p;
  return p;
}

void BM_TestPlacement(benchmark::State& state) {
  Program& p = program();
  for (auto _ : state) {
    // Made anew so that the space taken by the last run is free again; the 1,000 reservations
    // therefore count in the time.
    UsedRangesTable used(nullptr);
    p.ReserveContent(used);
    run_placement_commands(p.first, used, false);
    benchmark::DoNotOptimize(p.parts.back().address);
  }
  state.SetItemsProcessed(state.iterations() * kCommands * kSegmentsPerCommand);
}
BENCHMARK(BM_TestPlacement)->Unit(benchmark::kMillisecond);

void BM_OverlapScan(benchmark::State& state) {
  Program& p = program();
  UsedRangesTable used(nullptr);
  p.ReserveContent(used);
  run_placement_commands(p.first, used, false);
  for (auto _ : state) {
    OverlapScan scan;
    for (segment_record& part : p.parts) {
      add_segment_owner(scan, &part, AreaRange::FromStartSize(part.address, part.size), nullptr);
    }
    report_overlaps(scan);
    benchmark::DoNotOptimize(scan.ranges.data());
  }
}
BENCHMARK(BM_OverlapScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace linker
