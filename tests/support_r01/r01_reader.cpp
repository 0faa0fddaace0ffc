/*
 * Splits an object file into modules and records and checks each module's checksum. Reader holds
 * one position that moves forward through the bytes: run() loops over modules, read_module() over
 * records, and read_record() finds where a record ends, from its fields through variable_length()
 * or from the fixed table in layout_of(). Completed records are copied into the module, and
 * take_code() gathers code bytes from them. The first problem sets the error text and stops the
 * reading; modules completed before it stay in the result.
 */
#include "tests/support_r01/r01_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/fixture_crc.h"

namespace r01 {
namespace {

// How the fields after a tag are laid out: fixed bytes, then an optional
// counted name, then fixed bytes after it.
enum class Extra { none, name, name_then_long_text, name_then_3 };

struct Layout {
  bool known = false;
  int before = 0;  // fixed bytes before the counted name (or all fixed bytes)
  Extra extra = Extra::none;
  int after = 0;
};

constexpr Layout fixed(int n) { return Layout{true, n, Extra::none, 0}; }

// Gives the layout of the bytes after the tag, which are not counted here. A tag found in neither
// the switch nor the operator list returns known as false, and read_record() reports it.
Layout layout_of(std::uint8_t tag) {
  switch (tag) {
    case 0: case 1: return Layout{true, 6, Extra::name, 0};
    case 83: return fixed(2);
    case 84: return Layout{true, 2, Extra::name, 0};
    case 75: return Layout{true, 4, Extra::name, 0};
    case 76: return Layout{true, 7, Extra::name_then_3, 0};
    case 78: return Layout{true, 0, Extra::name_then_long_text, 0};
    case 58: return fixed(6);
    case 59: return fixed(5);
    case 60: return fixed(0);
    case 61: return fixed(6);
    case 62: return fixed(5);
    case 63: return fixed(0);
    case 54: return fixed(1);
    case 55: return fixed(2);
    case 56: return fixed(4);
    case 163: return fixed(4);
    case 116: return fixed(9);
    case 93: case 94: case 95: case 96: return fixed(6);
    case 97: case 98: case 109: case 110: case 113: case 153: return fixed(4);
    case 157: return Layout{true, 0, Extra::name, 0};
    case 115: return fixed(8);
    case 90: case 91: case 92: case 164: return fixed(0);
    default: break;
  }
  const bool operator_tag = (tag >= 99 && tag <= 108) || tag == 111 || tag == 112 || tag == 130 || tag == 131 ||
                            tag == 132 || tag == 134 || tag == 135 || tag == 136 || tag == 138 || tag == 139 ||
                            tag == 140 || tag == 142 || tag == 143 || tag == 144 || tag == 154 || tag == 155 ||
                            tag == 156 || tag == 158 || tag == 169 || tag == 170 || tag == 171;
  return operator_tag ? fixed(0) : Layout{};
}

// High byte first; the caller makes sure four bytes are there.
std::uint32_t big_long(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // Success is an empty error together with final_byte set. FF is looked for only between modules,
  // so the same value inside a record does not end the file. Empty input ends with "no final
  // byte".
  File run() {
    File file;
    while (position_ < bytes_.size()) {
      if (bytes_[position_] == 0xFF) {
        file.final_byte = position_ + 1 == bytes_.size();
        if (!file.final_byte) file.error = "bytes after the final byte";
        return file;
      }
      Module module;
      if (!read_module(module, file.error)) return file;
      file.modules.push_back(std::move(module));
    }
    file.error = "no final byte";
    return file;
  }

 private:
  // Tests that n more bytes exist without moving the position; n of 0 asks whether the position
  // itself has already run past the end.
  bool need(std::size_t n, std::string& error) {
    if (position_ + n <= bytes_.size()) return true;
    char text[64];
    std::snprintf(text, sizeof text, "truncated record at %zu", position_);
    error = text;
    return false;
  }

  // The records whose length depends on their fields: the compiler's
  // relocations, data, types and debug records. 0: not one of them.
  std::size_t variable_length(std::uint8_t tag, std::string& error) {
    // The cursor starts after the tag and is separate from position_, which stays at the record's
    // start until read_record() accepts the length.
    Field f{bytes_, position_ + 1, true};
    switch (tag) {
      case 0x16: case 0x1A: f.skip(2); break;          // segment, byte
      case 0x17: case 0x1B: f.skip(3); break;          // external, byte
      case 0x20: case 0x24: f.skip(3); break;
      case 0x21: case 0x25: f.skip(4); break;
      case 0x32: case 0x9F: f.skip(5); break;
      case 0x33: case 0xA0: f.skip(6); break;
      case 0x2B: case 0x2F: f.skip(4); break;
      case 0x1E: case 0x1F: {
        f.skip(tag == 0x1F ? 2 : 1);
        // The count byte is read before the skip, so a count of n takes 2 + n bytes in all, the
        // count included.
        f.skip(1 + f.byte());
        break;
      }
      case 0x39: f.skip(f.byte()); break;
      case 0x4F: f.skip(2); break;
      case 0x52: f.skip(1); break;
      case 0x47: f.skip(9); break;
      case 0x46: {
        // The number of lines stands before the counted text but is used after it, so it has to be
        // saved first.
        const std::size_t lines = f.word();
        f.skip(f.byte());
        // Each entry has its own 2-byte length. Testing ok ends the loop at the first overrun,
        // however large the count is.
        for (std::size_t i = 0; i < lines && f.ok; ++i) f.skip(f.word());
        break;
      }
      case 0x4A: type_fields(f); break;
      case 0x49: break;
      case 0xA7:
      case 0xA8: {
        if (tag == 0xA7) {
          f.skip(f.byte());
          f.skip(8);
        }
        // An entry is 7 bytes, a counted text, 2 bytes and a 2-byte count of 13-byte items. With a
        // text of 4 and 2 items that is 7 + 1 + 4 + 2 + 2 + 26 = 42 bytes.
        const std::size_t entries = f.word();
        for (std::size_t i = 0; i < entries && f.ok; ++i) {
          f.skip(7);
          f.skip(f.byte());
          f.skip(2);
          f.skip(13 * f.word());
        }
        break;
      }
      // One entry of the same shape as in the case above, then a single byte.
      case 0xA6: {
        f.skip(7);
        f.skip(f.byte());
        f.skip(2);
        f.skip(13 * f.word());
        f.skip(1);
        break;
      }
      default: return 0;
    }
    if (!f.ok || f.at > bytes_.size()) {
      char text[64];
      std::snprintf(text, sizeof text, "truncated record at %zu", position_);
      error = text;
      // The largest value marks a failure, because 0 already means that the tag is not handled
      // here.
      return static_cast<std::size_t>(-1);
    }
    // The tag is included, so a handled record has a length of at least 1 and cannot be mistaken
    // for the 0 case.
    return f.at - position_;
  }

  // A cursor whose ok flag, once false, stays false. Callers can therefore read several fields in
  // a row and test the flag once at the end.
  struct Field {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at;
    bool ok;
    std::size_t byte() {
      // Past the end a read gives 0, so counts taken from missing bytes add nothing more.
      if (at >= bytes.size()) return ok = false, 0;
      return bytes[at++];
    }
    std::size_t word() {
      // The high byte is read in its own statement, because the operands of | have no fixed order
      // of evaluation.
      const std::size_t high = byte();
      return high << 8 | byte();
    }
    void skip(std::size_t n) {
      at += n;
      // Landing exactly on the end is allowed: the record may be the last thing in the buffer.
      if (at > bytes.size()) ok = false;
    }
  };

  // t_type: index, form byte and the form's fields.
  static void type_fields(Field& f) {
    f.skip(2);
    const std::size_t form = f.byte();
    if (form == 15 || (form >= 23 && form <= 34) || (form >= 37 && form <= 40)) return f.skip(2);
    switch (form) {
      case 16: return f.skip(8);
      case 17:
      case 18: {
        f.skip(f.byte());
        f.skip(4);
        const std::size_t members = f.word();
        // Form 17 has 4 more bytes per member than form 18. A member with a text of 3 takes 4 + 1
        // + 3 + 2 = 10 bytes in form 17 and 6 in form 18.
        for (std::size_t i = 0; i < members && f.ok; ++i) {
          if (form == 17) f.skip(4);
          f.skip(f.byte());
          f.skip(2);
        }
        return;
      }
      case 19: return f.skip(4);
      case 35: {
        f.skip(7);
        // The count byte gives the number of 2-byte items: 3 skips 6 bytes.
        f.skip(2 * f.byte());
        return;
      }
      case 36: return f.skip(6);
      // The length of any other form is not known, so the record is given up and reported with the
      // same text as a truncated one.
      default: f.ok = false; return;
    }
  }

  bool read_record(Record& record, std::string& error) {
    const std::size_t start = position_;
    const std::uint8_t tag = bytes_[position_];
    if (const std::size_t length = variable_length(tag, error); length != 0) {
      if (length == static_cast<std::size_t>(-1)) return false;
      position_ += length;
      record = Record{tag, start, {bytes_.begin() + static_cast<long>(start), bytes_.begin() + static_cast<long>(position_)}};
      return true;
    }
    const Layout layout = layout_of(tag);
    if (!layout.known) {
      char text[64];
      std::snprintf(text, sizeof text, "unknown tag %u at %zu", tag, start);
      error = text;
      return false;
    }
    position_ += 1;
    if (!need(layout.before, error)) return false;
    position_ += layout.before;
    if (layout.extra != Extra::none) {
      if (!need(1, error)) return false;
      // The right side is worked out with the old position, so the length byte is read before the
      // position passes it and the name.
      position_ += 1 + bytes_[position_];
      // The name's length came from the file, so the new position is checked before more is read.
      if (!need(0, error)) return false;
      if (layout.extra == Extra::name_then_3) {
        if (!need(3, error)) return false;
        position_ += 3;
      } else if (layout.extra == Extra::name_then_long_text) {
        if (!need(2, error)) return false;
        const std::size_t length = std::size_t{bytes_[position_]} << 8 | bytes_[position_ + 1];
        position_ += 2;
        if (!need(length, error)) return false;
        position_ += length;
      }
    }
    // The copy includes the tag, so field offsets in a record's bytes start at 1.
    record = Record{tag, start, {bytes_.begin() + static_cast<long>(start), bytes_.begin() + static_cast<long>(position_)}};
    return true;
  }

  // Relies on read_record() having checked the record's length, so the fields are read here
  // without further tests. Tags not listed add nothing to the code.
  static void take_code(Module& m, const Record& r) {
    const std::uint8_t* p = r.bytes.data() + 1;
    switch (r.tag) {
      case 54: m.code.push_back(p[0]); break;
      case 55: m.code.insert(m.code.end(), p, p + 2); break;
      case 56: m.code.insert(m.code.end(), p, p + 4); break;
      case 163: m.code.insert(m.code.end(), p, p + 3); break;
      // The first byte is the count and the code follows it.
      case 57: m.code.insert(m.code.end(), p + 1, p + 1 + p[0]); break;
      case 116: {
        // The value's low size bytes are written lowest first, count times: size 2, value 00001234
        // and count 3 give 34 12 34 12 34 12.
        const int size = p[0];
        const std::uint32_t value = big_long(p + 1);
        const std::uint32_t count = big_long(p + 5);
        for (std::uint32_t i = 0; i < count; ++i)
          for (int b = 0; b < size; ++b) m.code.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
        break;
      }
      // These four tags carry no bytes of their own; only a total is kept, and code does not grow.
      case 90: m.linker_bytes += 1; break;
      case 91: m.linker_bytes += 2; break;
      case 92: m.linker_bytes += 4; break;
      case 164: m.linker_bytes += 3; break;
      case 60: m.has_error_record = true; break;
      default: break;
    }
  }

  bool read_module(Module& m, std::string& error) {
    const std::size_t start = position_;
    const std::uint8_t first = bytes_[position_];
    // This test also guarantees that the first record has the header layout on which the name
    // lookup below depends.
    if (first != 0 && first != 1) {
      error = "module does not start with a module header";
      return false;
    }
    for (;;) {
      if (position_ >= bytes_.size()) {
        error = "module without end record";
        return false;
      }
      Record r;
      if (!read_record(r, error)) return false;
      take_code(m, r);
      m.records.push_back(std::move(r));
      // Read from the stored record, because r has just been moved from.
      const std::uint8_t tag = m.records.back().tag;
      if (tag == 61 || tag == 62 || tag == 63) break;
    }
    const Record& header = m.records.front();
    m.library = header.tag == 0;
    // In a header the tag is byte 0, the fixed fields are bytes 1 to 6, the name's length is byte
    // 7 and the name starts at byte 8.
    m.name.assign(header.bytes.begin() + 8, header.bytes.begin() + 8 + header.bytes[7]);
    // Computed while the position is just after the end record, so the range runs from the
    // header's tag through that record and leaves out the two stored checksum bytes.
    m.computed_crc = vorda_fixture::crc_bitwise(bytes_.data() + start, position_ - start);
    if (!need(2, error)) return false;
    m.stored_crc = static_cast<std::uint16_t>(bytes_[position_] << 8 | bytes_[position_ + 1]);
    position_ += 2;
    if (m.stored_crc != m.computed_crc) {
      char text[96];
      std::snprintf(text, sizeof text, "module %s: CRC %04X stored, %04X computed", m.name.c_str(), m.stored_crc,
                    m.computed_crc);
      error = text;
      return false;
    }
    return true;
  }

  const std::vector<std::uint8_t>& bytes_;
  std::size_t position_ = 0;
};

}  // namespace

// Reader only refers to the bytes, which have to live until run() returns; the result holds
// copies.
File read_r01(const std::vector<std::uint8_t>& bytes) { return Reader(bytes).run(); }

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

File read_r01_file(const std::string& path) {
  // Opened once just to test it: read_bytes() gives an empty vector for a missing file, which
  // would otherwise be reported as "no final byte".
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    File f;
    f.error = "cannot open " + path;
    return f;
  }
  return read_r01(read_bytes(path));
}

// Joins the code of the modules in file order, with nothing to mark where one ends.
std::vector<std::uint8_t> code_bytes(const File& file) {
  std::vector<std::uint8_t> all;
  for (const Module& m : file.modules) all.insert(all.end(), m.code.begin(), m.code.end());
  return all;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Room for a space, two digits and the terminating zero; the first byte goes without the space,
  // so 1 and 255 give "01 FF".
  char text[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(text, sizeof text, i == 0 ? "%02X" : " %02X", bytes[i]);
    out += text;
  }
  return out;
}

}  // namespace r01
