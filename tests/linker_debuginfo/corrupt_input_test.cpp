// Every valid payload of the other tests, cut at each offset and with a
// byte changed: each decoder either decodes it or ends in one of its
// internal errors, never in a crash or a read past the payload (run this
// under the sanitizer build to see the second).
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "linker/debuginfo/line_sequence_record.h"
#include "linker/debuginfo/location_expr_codec.h"
#include "linker/debuginfo/resource_tuple.h"
#include "linker/debuginfo/statement_info_record.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::Bytes;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::hex;
using debuginfo_test::InternalError;

// The complete texts a decoder may end in. A decoder that gains a new diagnostic needs it added
// here, or the variants that reach it fail.
const std::set<std::string> kKnownDiagnostics = {
    "Malformed statement info record",
    "Malformed source line sequence record",
    "Malformed location expression",
    "Malformed resource tuple record",
    "Unknown source line sequence tag",
    "File index out of range in source lines sequence info",
    "Unknown statement info sub tag",
    "Unknown statement info extended instruction",
    "Unknown step kind",
    "Cannot read statement info in format version other than 1",
    "Unknown DW operator",
    "GetAddress(): Unsupported address size",
    "Unknown flag in Read operation.",
};

bool known(const std::string& diagnostic) {
  if (kKnownDiagnostics.contains(diagnostic)) return true;
  // These two end in an id taken from the payload, which a changed byte can alter, so only the
  // start is compared.
  return diagnostic.starts_with("Multiple statement info COMMON blocks with id ") ||
         diagnostic.starts_with("No Common block defined for id ");
}

// Each variant of the payload: every prefix, and every byte inverted or
// with its top bit changed.
std::vector<Bytes> variants(const Bytes& payload) {
  std::vector<Bytes> result;
  // Runs from the empty payload to one byte short, so the unchanged payload is not a variant. A
  // payload of n bytes gives n prefixes and 3n changed copies, 12 for one of three bytes.
  for (std::size_t cut = 0; cut < payload.size(); ++cut) {
    result.emplace_back(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (std::size_t i = 0; i < payload.size(); ++i) {
    // 0xFF inverts the byte, 0x80 flips the continuation bit of a LEB128 number, and 0x01 moves a
    // value by one, which suits limits and counts. A 0x05 becomes 0xFA, 0x85 and 0x04.
    for (std::uint8_t mask : {0xFF, 0x80, 0x01}) {
      // Copies the original each time, so exactly one byte differs and a failure can be traced to
      // it.
      Bytes changed = payload;
      changed[i] ^= mask;
      result.push_back(std::move(changed));
    }
  }
  return result;
}

// The data payload of a statement information that uses every opcode the
// encoder writes.
Bytes rich_data_payload(debuginfo_test::TestIndices& indices, VoToSymbolIndex& output) {
  OgStatementInfo info = statement_info_init(200, 1, indices.Name(2), 1, 1, 77);
  auto step = [](std::int32_t kind, std::uint32_t line, std::uint32_t column, std::uint32_t end_line,
                 std::uint32_t end_column) {
    OgStatementInfo::Step s;
    s.kind = kind;
    s.range = {line, column, end_line, end_column, nullptr};
    return s;
  };
  // The last arguments run 0, 3, 3, 9, 60 and 190 and never go down. Two steps share 3, and the
  // final gap of 130 no longer fits in seven bits.
  add_statement_step(info, step(1, 1, 1, 1, 5), 0);
  OgStatementInfo::Step call = step(5, 3, 2, 5, 9);
  call.symbol = indices.Name(1);
  add_statement_step(info, call, 3);
  OgStatementInfo::Step typed = step(6, 2, 1, 2, 1);
  typed.type = 5;
  typed.extra_ranges.push_back({40, 3, 41, 7, nullptr});
  add_statement_step(info, typed, 3);
  OgStatementInfo::Step pair = step(12, 0, 0, 0, 0);
  pair.pair = {0x2A, 5, 300};
  add_statement_step(info, pair, 9);
  add_statement_step(info, step(10, 100, 60, 100, 100), 60);
  OgStatementInfo::Step other = step(7, 101, 1, 101, 2);
  other.symbol = indices.Name(3);
  add_statement_step(info, other, 190);
  info.successor_edges = {{1, 2}, {1, 4}, {2, 3}, {3, 4}, {4, 5}, {4, 0}};
  info.exits = {0, 5};
  // The context is new, so the COMMON record comes out ahead of the data record, which the fixed
  // skip below relies on.
  StatementInfoWriterContext context(output);
  object_format_output_buffer buffer;
  write_statement_info_record(info, context, buffer);
  // Skip the COMMON record (27 bytes) and the data record's tag and length.
  const Bytes& bytes = buffer.bytes();
  // Index 27 is the tag of the data record and 28 the first byte of its length. The loop passes
  // the length bytes with the top bit set and stops on the last one, so the payload begins one
  // further: a two-byte length stops at 29 and the payload starts at 30.
  std::size_t at = 27 + 1;
  while (bytes.at(at) & 0x80) ++at;
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1), bytes.end());
}

class CorruptInputTest : public DebugInfoTest {
 protected:
  // Decodes each variant as a copy of exactly its own size, so a read past
  // it is a read past a heap block.
  void Check(const Bytes& payload, const std::function<void(std::span<const std::uint8_t>)>& decode) {
    for (const Bytes& variant : variants(payload)) {
      const std::vector<std::uint8_t> exact(variant);
      try {
        // Returning normally is accepted too, since a changed byte may still form a valid record;
        // the decoded result isn't looked at.
        decode(exact);
      } catch (const InternalError& error) {
        // A non-fatal check, so the remaining variants still run, and the hex text gives the bytes
        // needed to repeat the failure.
        EXPECT_TRUE(known(error.diagnostic)) << error.diagnostic << " for " << hex(variant);
      } catch (const std::runtime_error& error) {
        // The ULEB reader reports an oversized number with this exception and not through the
        // internal error hook. Other texts fail here, and other exception types leave Check and
        // fail the test.
        EXPECT_STREQ(error.what(), "ULEB field too big to fit in 32 bits") << hex(variant);
      }
    }
  }
};

TEST_F(CorruptInputTest, LineSequencePayloads) {
  // The strings carry their length in front, so single changes upset the bounds: the 6 before
  // main.c becomes 0x86, at least 134, in a payload of 22 bytes.
  const Bytes payloads[] = {
      {0x00, 0x01, 0x00, 0x06, 'm', 'a', 'i', 'n', '.', 'c', 0x00, 0, 0, 0, 1, 1, 0x46, 0x0C, 0x01, 0x00, 0x00, 0x02},
      {0x02, 0x04, 'i', 'n', 'c', '/', 0x04, 's', 'r', 'c', '/', 0x02, 0x00, 0x03, 'b', '.', 'h', 0x01, 0, 0, 0, 1, 1,
       100, 0x03, 0x00, 0x03, 'a', '.', 'c', 0x02, 40, 46, 1, 9, 9, 101, 0x1E, 0x01, 0x00, 0x01, 0x04, 0x02, 0x05,
       0x00, 0x03, 0x01, 0x00, 0x07, 0x02, 0x02},
  };
  for (const Bytes& payload : payloads) {
    Check(payload, [](std::span<const std::uint8_t> bytes) {
      // A decode that fails can leave its target half filled, so each variant gets a new sequence
      // and builder.
      OgSourceLineSequence sequence;
      OgSourceLineSequence::Builder builder(sequence);
      read_vorda_line_sequence(bytes, nullptr, builder);
    });
  }
}

TEST_F(CorruptInputTest, StatementInfoPayloads) {
  // These 25 bytes plus a tag and a one-byte length make the 27 that rich_data_payload skips. The
  // data payloads are decoded against this COMMON, so it has to go on matching the one the encoder
  // writes.
  const Bytes common = {0x01, 0x00, 0x01, 0x01, 0x00, 0x05, 0x78, 0x11, 0x6C, 0x29, 0x0E,
                        0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1};
  // Has four symbols, enough for the names 1 to 3 used in the rich payload; a changed index beyond
  // them gives a null symbol, not an error.
  debuginfo_test::TestIndices indices;
  debuginfo_test::TestOutputIndices output(indices);
  auto sequence = std::make_unique<OgSourceLineSequence>();
  const Bytes data[] = {
      {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05, 0x16, 0x7B},
      // Flow, kinds, symbols, types, extended ranges and pairs, long advances.
      rich_data_payload(indices, output),
  };
  Check(common, [&](std::span<const std::uint8_t> bytes) {
    // A registry kept between variants could answer with the diagnostic about multiple COMMON
    // blocks, which known accepts, and the rest of the decoding would go untested.
    StatementInfoRegistry registry = new_statement_info_registry();
    StatementInfoHolder holder;
    read_statement_info_record(bytes, registry, indices, sequence.get(), holder);
  });
  for (const Bytes& payload : data) {
    Check(payload, [&](std::span<const std::uint8_t> bytes) {
      StatementInfoRegistry registry = new_statement_info_registry();
      StatementInfoHolder holder;
      // Read unchanged before each variant, because the data record looks up its COMMON by id;
      // what fails after it then comes from the data payload.
      read_statement_info_record(common, registry, indices, sequence.get(), holder);
      read_statement_info_record(bytes, registry, indices, sequence.get(), holder);
    });
  }
}

TEST_F(CorruptInputTest, LocationExpressions) {
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  // Resources 0 to 40 make the operand 0x28 the last valid index, so flipping its low bit gives
  // 41, the first one past the end.
  for (int i = 0; i < 41; ++i) block->AddNamedResource("R" + std::to_string(i), 0, false);
  for (int i = 0; i < 3; ++i) block->AddMemoryFrame(3);
  // Branch operands are big-endian and count from the byte after them. In 50 28 00 04 32 2F 00 01
  // 31 the 0x28 jumps four bytes to 0x31, while falling through takes 0x32 and the 0x2F then skips
  // one byte to the end. A changed operand sends a branch into the middle of an operator or
  // outside the expression.
  const Bytes expressions[] = {
      {0x53}, {0x90, 0x28}, {0x4F}, {0x10, 0x20}, {0x11, 0x7F}, {0x91, 0x08}, {0xE0, 0x02, 0x38, 0x22},
      {0x51, 0x94, 0x02}, {0x51, 0x95, 0x01, 0x03}, {0x50, 0x28, 0x00, 0x04, 0x32, 0x2F, 0x00, 0x01, 0x31},
      {0x50, 0x28, 0x00, 0x04, 0x32, 0x2F, 0x00, 0x09, 0x51, 0x28, 0x00, 0x04, 0x34, 0x2F, 0x00, 0x01, 0x33},
      {0x50, 0x28, 0x00, 0x04, 0x32, 0x2F, 0x00, 0x01, 0x31, 0x35, 0x22},
      {0x31, 0x32, 0x33, 0x17, 0x15, 0x01, 0x16, 0x14, 0x12, 0x13, 0x1C, 0x22, 0x26},
      {0x0D, 0xFF, 0xFF, 0xFF, 0xFE, 0x0A, 0x12, 0x34, 0x08, 0x01, 0x09, 0xFF, 0x1E, 0x1B},
  };
  for (const Bytes& expression : expressions) {
    Check(expression, [&](std::span<const std::uint8_t> bytes) { read_location_expression(bytes, *block); });
  }
}

TEST_F(CorruptInputTest, ResourceTuplePayloads) {
  class Spaces : public RegisterSpaceLookup {
   public:
    Spaces() {
      block = CfiNamesBlock::Create();
      for (int i = 0; i < 16; ++i) block->AddNamedResource("R" + std::to_string(i), 0, false);
    }
    const CfiNamesBlock* NamesBlock(std::uint32_t space) override {
      // Spaces 0 and 1 share one block of 16 resources and all others have none, so a changed
      // space number also tries the null answer.
      return space < 2 ? block.get() : nullptr;
    }
    RcPtr<CfiNamesBlock> block;
  } spaces;
  // In the last payload 0xAC 0x02 is the ULEB128 number 300. Cut after 0xAC it has no final byte,
  // and with the top bit flipped it ends at once as 44.
  const Bytes payloads[] = {
      {0x06, 0x04, 0x05},
      {0x15, 0x07, 0x01, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05},
      {0x17, 0xAC, 0x02, 0x00},
  };
  for (const Bytes& payload : payloads) {
    Check(payload, [&](std::span<const std::uint8_t> bytes) {
      // New containers for each variant, so tuples from an earlier one can't affect how the next
      // is stored.
      ModuleTupleSet set;
      ModuleTupleMap map;
      read_resource_tuples(spaces, bytes, set, map);
    });
  }
}

}  // namespace
