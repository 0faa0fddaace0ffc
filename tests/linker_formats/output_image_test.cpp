/*
 * Checks how OutputImage groups written bytes into runs and in which order ForEachRun hands them
 * out. Tests fill an image with Put, then compare address, size and sequence number of each run,
 * sorted or in creation order. The rule behind them is that a write joins a run only if it
 * continues the run written last, in the same area.
 */
#include "linker/output/output_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats_test_support.h"

namespace {

using formats_test::put;
using linker::ImageRun;
using linker::OutputImage;
using linker::VoArea;

struct RunView {
  std::uint64_t address;
  std::size_t size;
  std::uint32_t sequence;
  bool operator==(const RunView&) const = default;
};

std::vector<RunView> runs(const OutputImage& image, bool sorted) {
  std::vector<RunView> out;
  // Each run is reduced to plain values inside the callback, so the result can be compared after
  // the visit ends.
  image.ForEachRun(sorted, [&](const ImageRun& run) {
    out.push_back({run.address, run.bytes.size(), run.sequence});
  });
  return out;
}

TEST(OutputImage, BytesThatFollowOnExtendTheRunInPlace) {
  OutputImage image;
  for (std::uint32_t i = 0; i < 10000; ++i) {
    image.Put(VoArea{}, 0x100 + i, static_cast<std::uint8_t>(i));
  }
  ASSERT_EQ(image.run_count(), 1u);
  EXPECT_EQ(image.byte_count(), 10000u);
  image.ForEachRun(true, [](const ImageRun& run) {
    EXPECT_EQ(run.address, 0x100u);
    // Values repeat every 256 bytes, so offset 0x1234 must hold 0x34.
    EXPECT_EQ(run.bytes[0x1234], static_cast<std::uint8_t>(0x1234));
  });
}

TEST(OutputImage, OnlyTheRunWrittenLastIsExtended) {
  OutputImage image;
  put(image, 0x100, {1, 2});
  put(image, 0x200, {3});
  put(image, 0x102, {4});  // ends where the first run ends, but that run is not the current one
  // The write at 0x102 opened run 2, which is now the current one and ends at 0x103, so this byte
  // extends it to size 2.
  put(image, 0x103, {5});
  EXPECT_EQ(runs(image, true),
            (std::vector<RunView>{{0x100, 2, 0}, {0x102, 2, 2}, {0x200, 1, 1}}));
  EXPECT_EQ(runs(image, false),
            (std::vector<RunView>{{0x100, 2, 0}, {0x200, 1, 1}, {0x102, 2, 2}}));
}

TEST(OutputImage, ContentAtOneAddressKeepsBothRunsInCreationOrder) {
  OutputImage image;
  put(image, 0x100, {1, 2, 3}, "A");
  put(image, 0x100, {9}, "B");
  // The addresses tie, so the sequence number decides. The shorter second write neither replaces
  // nor trims the first.
  EXPECT_EQ(runs(image, true), (std::vector<RunView>{{0x100, 3, 0}, {0x100, 1, 1}}));
}

TEST(OutputImage, AreasOrderBeforeAddressesAndDoNotJoin) {
  OutputImage image;
  const VoArea named = VoArea::Get(1, "ROM");
  put(image, 0x10, {1}, "X", named);
  // The null area sorts ahead of the named one, so the run at 0x10 comes last despite the lowest
  // address. The write at 0x20 leaves a gap after 0x11, which makes the third run.
  put(image, 0x11, {2}, "X", VoArea{});  // follows on in address, not in area
  put(image, 0x20, {3}, "X", VoArea{});
  std::vector<VoArea> order;
  image.ForEachRun(true, [&](const ImageRun& run) { order.push_back(run.area); });
  ASSERT_EQ(image.run_count(), 3u);
  EXPECT_TRUE(order[0].IsNull());
  EXPECT_TRUE(order[1].IsNull());
  EXPECT_EQ(order[2], named);
}

}  // namespace
