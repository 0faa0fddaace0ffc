// Every valid payload of the tests, cut at each byte and with each byte
// flipped, either decodes or ends in an internal error: never a crash or a
// read past the payload (run under the sanitizers to see the latter).
#include <stdexcept>

#include "linker/debuginfo/cfi_block_store.h"
#include "linker/input/index_translators.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;

class NoSymbols : public linker::VoFromSymbolIndex {
 public:
  linker::scoped_name* SymbolIndex(std::uint32_t) override { return nullptr; }
};

// Reads the records, the last one as given; frame data is interpreted too.
void read_all(const std::vector<Bytes>& before, const Bytes& last) {
  linker::CfiBlockStore store;
  linker::OgVordaCfi reader(&store);
  NoSymbols symbols;
  for (const Bytes& record : before) linker::read_cfi_sub_tag(reader, record);
  auto data = linker::read_cfi_sub_tag(reader, last);
  if (data) linker::build_call_frame_info(*data, symbols);
}

void survive(const std::vector<Bytes>& before, const Bytes& last) {
  try {
    read_all(before, last);
  } catch (const InternalError&) {
  } catch (const std::runtime_error&) {  // an expression's 32-bit field overflowing
  }
}

TEST_F(CfiTest, CutAndFlippedPayloadsNeverCrash) {
  const Bytes names = names_payload();
  const Bytes child = {0x05, 0x01, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01, 0x80, 0x00, 0x02};
  const Bytes common = common_payload(0, "VYR 2", 2, 0, {0x0C, SP, 0x02, 0x09, PC, LR});
  const Bytes extended = {0x07, 0x01, 0x00, 0x02, 0x01, 0x08, LR, 0x23, 0x01, 0x01, 0x30};
  const Bytes frame = frame_payload(0, {0x0C, SP, 0x02, 0x41, 0x80 + LR, 0x02, 0x0A, 0x42,
                                        0x0E, 0x06, 0x80 + HL, 0x04, 0x0B, 0x08, H, 0x24, A, 0x01,
                                        0x50, 0xC0 + A, 0x13, 0x7F, 0x1F, 0x00});
  const Bytes labels = {0x06, 0x01, 0x04, 0x00, 0x03, 0x01, 0x05, 0x80, 0x01, 0x07, 0x41};
  const std::vector<std::pair<std::vector<Bytes>, Bytes>> payloads = {
      {{}, names},
      {{names}, child},
      {{names}, common},
      {{names, common, child}, extended},
      {{names, common}, frame},
      {{names, common, child, extended}, labels},
  };
  for (const auto& [before, payload] : payloads) {
    EXPECT_EQ(internal_error_of([&] { read_all(before, payload); }), "");
    for (std::size_t cut = 0; cut < payload.size(); ++cut)
      survive(before, Bytes(payload.begin(), payload.begin() + cut));
    for (std::size_t at = 0; at < payload.size(); ++at) {
      for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
        Bytes flipped = payload;
        flipped[at] ^= mask;
        survive(before, flipped);
      }
    }
  }
}

}  // namespace
