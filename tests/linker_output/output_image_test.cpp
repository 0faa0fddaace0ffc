// The image the checksums read and write: the byte a run holds, the run
// made last winning where runs overlap, and stores into held and new bytes.
#include <gtest/gtest.h>

#include "linker/output/output_image.h"
#include "linker/placement/area.h"

namespace {

using linker::OutputImage;
using linker::VoArea;

TEST(OutputImageTest, RunAtFindsTheLastMadeRunAndOverwriteReplacesOrAdds) {
  const VoArea area = VoArea::FromKind(1);
  OutputImage image;
  const std::uint8_t code[] = {1, 2, 3, 4, 5, 6, 7, 8};
  image.Put(area, 0x100, code, sizeof code);
  image.Put(area, 0x200, 9);
  image.Put(area, 0x104, 0xEE);  // over the first run

  struct Case {
    std::uint64_t address;
    int expected;  // -1: no run holds it
  } const cases[] = {{0x100, 1}, {0x103, 4}, {0x104, 0xEE}, {0x107, 8},
                     {0x108, -1}, {0x0FF, -1}, {0x200, 9}, {0x201, -1}};
  for (const Case& c : cases) {
    const linker::ImageRun* run = image.RunAt(area, c.address);
    if (c.expected < 0) {
      EXPECT_EQ(run, nullptr) << std::hex << c.address;
      continue;
    }
    ASSERT_NE(run, nullptr) << std::hex << c.address;
    EXPECT_EQ(run->bytes[c.address - run->address], c.expected) << std::hex << c.address;
  }

  image.Overwrite(area, 0x104, 0x44);  // the top run's byte
  image.Overwrite(area, 0x106, 0x66);  // the first run's byte
  image.Overwrite(area, 0x300, 0x30);  // a byte no run held
  EXPECT_EQ(image.RunAt(area, 0x104)->bytes[0], 0x44);
  EXPECT_EQ(image.RunAt(area, 0x106)->bytes[6], 0x66);
  ASSERT_NE(image.RunAt(area, 0x300), nullptr);
  EXPECT_EQ(image.RunAt(area, 0x300)->bytes[0], 0x30);
  EXPECT_EQ(image.run_count(), 4u);
  EXPECT_EQ(image.RunAt(VoArea::FromKind(2), 0x100), nullptr);
}

}  // namespace
