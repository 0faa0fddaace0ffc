// The packed form of kept input files: every byte comes back, whatever the
// bytes (runs, repeats near and far, noise, lengths at the token's limits)
// and with or without a dictionary, and packed bytes that do not make the
// expected size are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "linker/driver/kept_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes noise(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes repeated(const Bytes& unit, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
  return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes packed(const Bytes& bytes, const linker::PackDictionary* dictionary = nullptr) {
  Bytes out(linker::packed_bound(bytes.size()));
  out.resize(linker::pack_bytes(bytes.data(), bytes.size(), out.data(), dictionary));
  return out;
}

TEST(KeptBytesTest, EveryByteComesBack) {
  const Bytes names = repeated(text("\x07s1234_1\0\0\0L\x02\0\0\0"), 40);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"shorter than a match", text("abcd")},
      {"one byte more", text("abcda")},
      {"a run of one byte, overlapping itself", Bytes(1000, 0x55)},
      {"a match of 4 + 15 + 255", joined({text("wxyz"), Bytes(4 + 15 + 255, 0)})},
      {"literals of 15, 270 and 15 + 255 + 255", joined({noise(15, 1), text("abcdabcd"), noise(270, 2),
                                                        text("abcdabcd"), noise(525, 3)})},
      {"names of one module", names},
      {"noise", noise(5000, 4)},
      {"a repeat beyond the reach of a match", joined({noise(300, 5), noise(70000, 6), noise(300, 5)})},
      {"a whole stream block of text", repeated(text("Error[e46]: Undefined external "), 1060)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes form = packed(c.bytes);
    EXPECT_LE(form.size(), linker::packed_bound(c.bytes.size()));
    Bytes back(c.bytes.size() + 1, 0xEE);
    ASSERT_TRUE(linker::unpack_bytes(form.data(), form.size(), back.data(), c.bytes.size()));
    back.pop_back();
    EXPECT_EQ(back, c.bytes);
  }
  // Repeats take little room; packing the same bytes again gives the same form.
  EXPECT_LT(packed(names).size(), names.size() / 8);
  EXPECT_EQ(packed(names), packed(names));
}

TEST(KeptBytesTest, PackedBytesThatDoNotFitAreRefused) {
  const Bytes bytes = joined({text("s1234_15 s1234_15 s1234_15"), noise(40, 7)});
  const Bytes form = packed(bytes);
  Bytes out(bytes.size() + 8);
  // Too few or too many bytes for the size asked.
  EXPECT_FALSE(linker::unpack_bytes(form.data(), form.size(), out.data(), bytes.size() - 1));
  EXPECT_FALSE(linker::unpack_bytes(form.data(), form.size(), out.data(), bytes.size() + 1));
  // Cut anywhere.
  for (std::size_t cut = 0; cut < form.size(); ++cut)
    EXPECT_FALSE(linker::unpack_bytes(form.data(), cut, out.data(), bytes.size())) << cut;
  struct Case {
    const char* what;
    Bytes form;
    std::size_t size;
  };
  const Case cases[] = {
      {"a match before the first byte", {0x10, 'a', 0x02, 0x00}, 5},
      {"a match at distance 0", {0x10, 'a', 0x00, 0x00}, 5},
      {"a match past the end", {0x10, 'a', 0x01, 0x00}, 4},
      {"a last token with a match length", {0x13, 'a'}, 1},
      {"a literal count longer than the output", {0xF0, 0xFF, 0xFF, 0x01}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(linker::unpack_bytes(c.form.data(), c.form.size(), out.data(), c.size));
  }
}

// A module packed against another module of the same link keeps little
// more than what differs; matches reach into the dictionary, run on from
// it into the module's own bytes, and stop where the dictionary is out of
// reach. Unpacking without the dictionary is refused.
TEST(KeptBytesTest, ModulesArePackedAgainstTheDictionary) {
  const Bytes first = joined({text("\x01\x05 Assembler V4.06A/WINJ CODE "), repeated(text("\x07s1_1\0L\x02\0\0"), 16)});
  const Bytes module = joined({text("\x01\x05 Assembler V4.06A/WINJ CODE "), repeated(text("\x07s2_1\0L\x02\0\0"), 16)});
  linker::PackDictionary dictionary;
  dictionary.assign(first.data(), first.size());
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"another module", module},
      {"the dictionary itself and more", joined({first, first, noise(50, 8)})},
      {"a match from the dictionary into the run", joined({Bytes(first.end() - 9, first.end()), Bytes(first.end() - 9, first.end())})},
      {"the dictionary beyond reach", joined({noise(70000, 9), first})},
      {"short", text("abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes form = packed(c.bytes, &dictionary);
    Bytes back(c.bytes.size());
    ASSERT_TRUE(linker::unpack_bytes(form.data(), form.size(), back.data(), back.size(), &dictionary));
    EXPECT_EQ(back, c.bytes);
  }
  const Bytes form = packed(module, &dictionary);
  EXPECT_LT(form.size(), packed(module).size() / 2);
  Bytes back(module.size());
  EXPECT_FALSE(linker::unpack_bytes(form.data(), form.size(), back.data(), back.size()));
  // The dictionary is a copy of at most its limit, and a cleared one is none.
  const Bytes big = noise(linker::kMaxPackDictionary + 100, 10);
  dictionary.assign(big.data(), big.size());
  const Bytes tail(big.end() - 50, big.end());
  const Bytes head(big.begin(), big.begin() + 50);
  EXPECT_EQ(packed(tail, &dictionary), packed(tail));
  EXPECT_LT(packed(head, &dictionary).size(), packed(head).size() / 2);
  dictionary.clear();
  EXPECT_TRUE(dictionary.empty());
  EXPECT_EQ(packed(head, &dictionary), packed(head));
}

}  // namespace
