// vordadbg: reads a linker debug output the way the simulator's loader
// does (leading records, global part, the phases of each module, the
// t_version skip table, a CRC per module) and prints a normalised dump:
// one line per record it acts on, code bytes and statements with the load
// address they come at. Exit 1 with a message on the first input error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> data;
std::size_t pos = 0;
std::uint16_t crc = 0;
// Stays 5 when the input has no version record, and then skip_lengths stays empty too, so an
// unknown tag ends the run.
int version_major = 5;
std::map<int, int> skip_lengths;
// Runs on from module to module; a t_org record sets it and code bytes advance it.
std::uint32_t load_address = 0;
int memory_type = 0;
std::string module_name;
// Code bytes not yet printed, with the address of the first in pending_start. Neighbouring code
// records merge into one output line until flush_bytes is called.
std::vector<std::uint8_t> pending_bytes;
std::uint32_t pending_start = 0;

std::uint16_t crc_table[256];

// Mirrors the bit order of a byte, so 0x01 becomes 0x80.
std::uint8_t reverse8(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

// Fills the table for polynomial 0x8005, high bit first; entry 1, for example, comes out as
// 0x8005. It has to run before the first u8(), which uses the table for each byte.
void make_crc_table() {
  for (int i = 0; i < 256; ++i) {
    std::uint16_t v = static_cast<std::uint16_t>(i << 8);
    for (int k = 0; k < 8; ++k) v = static_cast<std::uint16_t>((v & 0x8000) ? (v << 1) ^ 0x8005 : v << 1);
    crc_table[i] = v;
  }
}

[[noreturn]] void fail(const std::string& text, unsigned value) {
  std::printf("Input file error: \"%s\". Failed tag is %x.\n", text.c_str(), value);
  std::exit(1);
}

// Reads one byte and folds it into the running CRC. Fields are read through here even when their
// value is dropped, since the stored CRC covers them; check_crc alone reads around it.
std::uint8_t u8() {
  if (pos >= data.size()) fail("Unexpected end of file", 0);
  const std::uint8_t b = data[pos++];
  // Each input byte enters with its bits mirrored. Starting from 0, the byte 0x80 becomes index 1
  // and gives 0x8005.
  crc = static_cast<std::uint16_t>(crc_table[reverse8(b)] ^ crc_table[crc >> 8] ^ ((crc & 0xFF) << 8));
  return b;
}
// Values are big-endian. The high part is read in a statement of its own because the operands of |
// have no fixed order of evaluation; for the same reason callers put at most one read into a
// printf argument list.
std::uint16_t u16() { const std::uint16_t h = u8(); return static_cast<std::uint16_t>(h << 8 | u8()); }
std::uint32_t u32() { const std::uint32_t h = u16(); return h << 16 | u16(); }
std::string text(std::size_t n) { std::string s; for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(u8()); return s; }
std::string text8() { return text(u8()); }

void flush_bytes() {
  if (pending_bytes.empty()) return;
  std::printf("  code %04X:", pending_start);
  for (std::uint8_t b : pending_bytes) std::printf(" %02X", b);
  std::printf("\n");
  pending_bytes.clear();
}

// Steps over a record whose tag has been read, using the code the version record gave for it.
// Codes below 128 are the byte count itself; 253, 254 and 255 mean that a count of 1, 2 or 4 bytes
// follows. With code 254 and the bytes 00 03, three more bytes are skipped.
void skip_record(int tag, const char* context) {
  const auto found = skip_lengths.find(tag);
  if (found == skip_lengths.end()) fail(std::string("Illegal VORDA tag in ") + context, static_cast<unsigned>(tag));
  const int code = found->second;
  std::size_t count = 0;
  if (code < 128) count = static_cast<std::size_t>(code);
  else if (code == 253) count = u8();
  else if (code == 254) count = u16();
  else if (code == 255) count = u32();
  else fail("Illegal new tag count", static_cast<unsigned>(code));
  for (std::size_t i = 0; i < count; ++i) u8();
  std::printf("  skipped %02X\n", tag);
}

void check_crc(const char* what) {
  const std::uint16_t computed = crc;
  // The stored CRC is taken straight from data so that it does not change the sum it is compared
  // with. The size test keeps the index in range for a file that ends here, and the next line then
  // stops the run.
  const std::uint16_t h = data.size() > pos + 1 ? data[pos] : 0;
  if (pos + 2 > data.size()) fail("Unexpected end of file", 0);
  const std::uint16_t stored = static_cast<std::uint16_t>(h << 8 | data[pos + 1]);
  pos += 2;
  if (computed != stored) {
    std::printf("Input file error: \"Crc error%s%s\". Failed tag is %x.\n",
                module_name.empty() ? "" : " in module: ", module_name.c_str(), computed);
    std::exit(1);
  }
  // The next section starts its sum from zero.
  crc = 0;
  std::printf("%s crc ok\n", what);
}

// Above version 7 a name is a 32-bit index, with all ones meaning no name; up to version 7 the
// text itself stands here behind a length byte.
std::string name_field() {
  if (version_major > 7) {
    const std::uint32_t index = u32();
    return index == 0xFFFFFFFFu ? std::string("#none") : "#" + std::to_string(index);
  }
  return "\"" + text8() + "\"";
}

void read_type() {
  const std::uint16_t index = u16();
  const int sub = u8();
  std::printf("type %u sub %02X", index, sub);
  switch (sub) {
    case 0x0F: case 0x35: std::printf(" -> %u", u16()); break;
    case 0x10: { const unsigned e = u16(); const unsigned s = u32(); std::printf(" of %u size %u count %u", e, s, u16()); break; }
    // Same layout as 0x10 except that the element count has 32 bits instead of 16.
    case 0x29: { const unsigned e = u16(); const unsigned s = u32(); std::printf(" of %u size %u count %u", e, s, u32()); break; }
    case 0x11: case 0x12: {
      const std::string tag = name_field();
      const unsigned size = u32();
      const unsigned n = u16();
      std::printf(" %s size %u members", tag.c_str(), size);
      for (unsigned i = 0; i < n; ++i) {
        // Sub-tag 0x12 stores no offsets, so 0 is printed for its members.
        const unsigned off = sub == 0x11 ? u32() : 0;
        const std::string m = name_field();
        std::printf(" {%u %s %u}", off, m.c_str(), u16());
      }
      break;
    }
    case 0x34: {
      const std::string tag = name_field();
      const unsigned word = u32();
      const unsigned size = u32();
      const unsigned n = u32();
      std::printf(" %s word %u size %u members", tag.c_str(), word, size);
      for (unsigned i = 0; i < n; ++i) {
        const unsigned off = u32();
        const std::string m = name_field();
        const unsigned t = u16();
        std::printf(" {%u %s %u %u}", off, m.c_str(), t, u32());
      }
      break;
    }
    case 0x13: { const unsigned w = u8(); const unsigned o = u8(); std::printf(" bits %u at %u of %u", w, o, u16()); break; }
    case 0x14: case 0x23: {
      const unsigned ret = u16();
      const unsigned conv = u8();
      const unsigned extra = sub == 0x23 ? u32() : 0;
      const unsigned n = u8();
      std::printf(" returns %u conv %u extra %u params", ret, conv, extra);
      for (unsigned i = 0; i < n; ++i) std::printf(" %u", u16());
      break;
    }
    case 0x15: { const unsigned a = u8(); std::printf(" attr %u of %u", a, u16()); break; }
    case 0x24: { const unsigned a = u32(); std::printf(" attr %u of %u", a, u16()); break; }
    case 0x2A: case 0x2B: {
      const unsigned first = u8(); const unsigned base = u16(); const unsigned attr = u32(); const unsigned n = u8();
      std::printf(" %u of %u attr %u bytes %u", first, base, attr, n);
      // The trailing bytes are read to reach the next record; the dump shows just how many there
      // were.
      for (unsigned i = 0; i < n; ++i) u8();
      break;
    }
    case 0x2C: case 0x33: {
      const unsigned base = u16();
      const std::string tag = name_field();
      const unsigned n = u32();
      std::printf(" base %u %s", base, tag.c_str());
      // The value is printed as signed, so 0xFFFFFFFF shows as -1.
      for (unsigned i = 0; i < n; ++i) { const std::string e = name_field(); std::printf(" %s=%d", e.c_str(), static_cast<int>(u32())); }
      break;
    }
    case 0x31: { const unsigned t = u16(); std::printf(" typedef of %u name #%u", t, u32()); break; }
    case 0x32: { const unsigned a = u16(); const unsigned b = u16(); std::printf(" %u %u %u", a, b, u16()); break; }
    default:
      // The remaining sub-tags of this range hold a single type index. Those with a different
      // layout, such as 0x23 and 0x24, are caught by their own cases above.
      if (sub >= 0x17 && sub <= 0x28) { std::printf(" -> %u", u16()); break; }
      fail("Illegal sub tag", static_cast<unsigned>(sub));
  }
  std::printf("\n");
}

void read_scoped_name() {
  // The record's length is read for the CRC but not used; the layout follows from the kind. A
  // missing parent, 0xFFFFFFFF, prints as -1.
  u32();
  const int sub = u8();
  if (sub == 1) {
    const std::string t = text(u32());
    const std::uint32_t parent = u32();
    std::printf("scoped_name \"%s\" parent %d\n", t.c_str(), static_cast<int>(parent));
  } else if (sub == 2) {
    const std::uint32_t target = u32();
    std::printf("scoped_alias %u %u\n", target, u16());
  } else if (sub == 3) {
    const std::uint32_t parent = u32();
    std::printf("scoped_scope %d %u\n", static_cast<int>(parent), u32());
  } else {
    fail("Illegal sub tag", static_cast<unsigned>(sub));
  }
}

// Reads the three symbol forms. 0xCE starts with an extra 32-bit word and names the symbol by
// index, the others carry the text; 0xA6 and 0xCE add a list of ranges that 0x4C does not have.
void read_symbol(int tag, const char* indent) {
  if (tag == 0xCE) u32();
  const unsigned cls = u8();
  const unsigned seg = u16();
  const unsigned value = u32();
  std::string name;
  if (tag == 0xCE) name = "#" + std::to_string(u32()); else name = text8();
  const unsigned type = u16();
  std::printf("%ssymbol \"%s\" class %u seg %u value %X type %u", indent, name.c_str(), cls, seg, value, type);
  // Checked after printing, so the dump shows the offending symbol before the error message.
  if (cls != 1 && cls != 2 && cls != 3 && cls != 4 && cls != 6 && cls != 7 && cls != 8 && cls != 9 && cls != 22 && cls != 23)
    fail("Illegal storage class in t_symbol_def tag", cls);
  if (tag != 0x4C) {
    const unsigned n = u16();
    for (unsigned i = 0; i < n; ++i) {
      u16();
      const unsigned start = u32();
      const unsigned c = u8();
      const unsigned mem = u16();
      std::printf(" {%X %u %u %X}", start, c, mem, u32());
    }
  }
  if (u8() != 0) fail("TYL not zero", 0);
  std::printf("\n");
}

void read_org() {
  // Waiting bytes belong to the old address. Without the flush the next code record would be
  // appended to their run and printed under the wrong start.
  flush_bytes();
  memory_type = u8();
  load_address = u32();
  if (memory_type > 6) {
    std::printf("Fatal error 32: Illegal segment type in load file\n");
    std::exit(1);
  }
  std::printf("  org %d %X\n", memory_type, load_address);
}

void read_abs_var() {
  const unsigned n = u8();
  // The start is taken just for the first record of a run. At address 0x100, records of 3 and 2
  // bytes give one line of five bytes starting at 0100, and load_address ends at 0x105.
  if (pending_bytes.empty()) pending_start = load_address;
  for (unsigned i = 0; i < n; ++i) pending_bytes.push_back(u8());
  load_address += n;
}

void read_statement(const char* indent) {
  // Printing the code first keeps the dump in load order; the address shown is that of the next
  // byte to be loaded.
  flush_bytes();
  const unsigned a = u16(); const unsigned b = u16(); const unsigned c = u16(); const unsigned d = u16();
  std::printf("%sstat %X: %u.%u-%u.%u kind %u\n", indent, load_address, a, b, c, d, u8());
}

int read_block(bool function, int depth);

// The records of a function or block up to its t_block_end.
int read_block(bool function, int depth) {
  const std::string indent(static_cast<std::size_t>(2 + 2 * depth), ' ');
  for (;;) {
    const int tag = u8();
    switch (tag) {
      case 0x39: read_abs_var(); break;
      case 0x47: read_statement(indent.c_str()); break;
      case 0x4C: case 0xA6: case 0xCE: flush_bytes(); read_symbol(tag, indent.c_str()); break;
      case 0x51: read_org(); break;
      case 0xBA: flush_bytes(); std::printf("%snew_file %u\n", indent.c_str(), u16()); break;
      case 0x48: case 0xA8: {
        flush_bytes();
        const unsigned n = u16();
        std::printf("%sblock %X locals %u\n", indent.c_str(), load_address, n);
        // The locals are consumed without being printed. In the 0xA8 form each one is followed by
        // a 16-bit count of ranges of 13 bytes each.
        for (unsigned i = 0; i < n; ++i) { u8(); u16(); u32(); text8(); u16(); if (tag == 0xA8) { const unsigned r = u16(); for (unsigned k = 0; k < r; ++k) { u16(); u32(); u8(); u16(); u32(); } } }
        // The inner call returns at the nested block's own t_block_end, after which this loop goes
        // on with the enclosing block.
        read_block(false, depth + 1);
        break;
      }
      case 0x49:
        flush_bytes();
        // load_address is already one past the code: if it stands at 0x210, the last byte is 20F.
        std::printf("%send %s, last byte %X\n", indent.c_str(), function ? "function" : "block", load_address - 1);
        return 0;
      default:
        flush_bytes();
        skip_record(tag, function ? "load_VORDA_func" : "load_VORDA_block");
    }
  }
}

void read_function(int tag) {
  flush_bytes();
  const std::string name = text8();
  const unsigned a = u16(); const unsigned b = u16(); const unsigned c = u16(); const unsigned d = u16();
  const unsigned n = u16();
  std::printf("  function \"%s\" at %X lines %u.%u-%u.%u header locals %u\n", name.c_str(), load_address, a, b, c, d, n);
  // Header locals are laid out as in a block, and 0xA7 is the form with ranges.
  for (unsigned i = 0; i < n; ++i) { u8(); u16(); u32(); text8(); u16(); if (tag == 0xA7) { const unsigned r = u16(); for (unsigned k = 0; k < r; ++k) { u16(); u32(); u8(); u16(); u32(); } } }
  read_block(true, 1);
}

void read_module(int tag) {
  u8();
  const unsigned address = u8();
  const unsigned kind = u8();
  u8(); u8(); u8();
  // Kept in a global so that a CRC error can say which module it is in; main clears it afterwards.
  module_name = text8();
  std::printf("module \"%s\" address %u kind %02X\n", module_name.c_str(), address, kind);
  int phase = 0;
  // Enforces the order of records in a module: fails if the module is already past the allowed
  // phase, then raises the phase but does not lower it. A 0x46 record is allowed up to phase 1 and
  // sets 2, so neither a second one nor a later 0x52 is accepted.
  auto at_most = [&](int allowed, int sets, const char* message) {
    if (phase > allowed) fail(message, static_cast<unsigned>(phase));
    if (sets > phase) phase = sets;
  };
  (void)tag;
  for (;;) {
    const int t = u8();
    switch (t) {
      case 0x52: at_most(1, 1, "Illegal t_debug tag within mod"); std::printf("  debug %02X\n", u8()); break;
      case 0x53: at_most(1, 1, "Illegal t_aux tag within mod"); std::printf("  aux %04X\n", u16()); break;
      case 0x54: { at_most(1, 1, "Illegal t_aux tag within mod"); const unsigned w = u16(); const std::string s = text8(); std::printf("  aux_1 %04X \"%s\"\n", w, s.c_str()); break; }
      case 0xB9: {
        at_most(1, 1, "Illegal t_file tag within mod");
        if (version_major < 6) fail("Illegal act_src_file", 0);
        const unsigned index = u16();
        const std::string name = text(u16());
        for (int i = 0; i < 6; ++i) u8();
        std::printf("  file_ref %u \"%s\"\n", index, name.c_str());
        break;
      }
      case 0x46: {
        at_most(1, 2, "Illegal t_file tag within mod");
        const unsigned lines = u16();
        const std::string name = text8();
        // Each source line has its own 16-bit length; the texts are read past and only their
        // number is printed.
        for (unsigned i = 0; i < lines; ++i) text(u16());
        std::printf("  file \"%s\" lines %u\n", name.c_str(), lines);
        break;
      }
      case 0x4E: { at_most(3, 3, "Illegal t_macro tag within mod"); const std::string n = text8(); text(u16()); std::printf("  macro \"%s\"\n", n.c_str()); break; }
      // No flush is needed here: code bytes set phase 6, and a symbol at module level is refused
      // from then on.
      case 0x4C: case 0xA6: case 0xCE: at_most(5, 5, "Illegal t_asymbol_def tag within mod"); read_symbol(t, "  "); break;
      case 0x39: phase = 6; read_abs_var(); break;
      case 0x47: phase = 6; read_statement("  "); break;
      case 0x50: case 0xA7: phase = 6; read_function(t); break;
      case 0x51: phase = 6; read_org(); break;
      case 0xBA: phase = 6; flush_bytes(); std::printf("  new_file %u\n", u16()); break;
      case 0xC1: for (int i = 0; i < 5; ++i) u8(); std::printf("  def_ptr_types\n"); break;
      // The last code line is printed before the CRC result, and the module ends here.
      case 0x3F: flush_bytes(); check_crc("  end"); return;
      case 0x3D: { flush_bytes(); u16(); const unsigned entry = u32(); std::printf("  entry %X\n", entry); check_crc("  end"); return; }
      default: flush_bytes(); skip_record(t, "load_VORDA_mod");
    }
  }
}

}  // namespace

// Returns 2 for wrong usage or a file that cannot be opened; errors in the input itself give 1.
int main(int argc, char** argv) {
  if (argc != 2) { std::fprintf(stderr, "usage: vordadbg file\n"); return 2; }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) { std::perror(argv[1]); return 2; }
  for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  make_crc_table();
  const int first = u8();
  // The first byte selects the header: 0xA5 is followed by time and date, seconds first, and 'M'
  // by the date alone. The year byte counts from 1900.
  if (first == 0xA5) {
    const unsigned s = u8(); const unsigned m = u8(); const unsigned h = u8();
    const unsigned d = u8(); const unsigned mo = u8(); const unsigned y = u8();
    std::printf("file %02u:%02u:%02u %u.%u.%u\n", h, m, s, d, mo, 1900 + y);
  } else if (first == 'M') {
    const unsigned d = u8(); const unsigned mo = u8(); const unsigned y = u8();
    std::printf("file %u.%u.%u\n", d, mo, 1900 + y);
  } else {
    fail("Unknown file format", static_cast<unsigned>(first));
  }
  int tag = u8();
  // The leading records are optional but have a fixed order: version, segments, then any number of
  // 0xC9. Each step reads the following tag, ready for the next test.
  if (tag == 0xBD) {
    version_major = u8();
    const unsigned minor = u8(); const unsigned patch = u8();
    const unsigned n = u8();
    for (unsigned i = 0; i < n; ++i) { const int t = u8(); skip_lengths[t] = u8(); }
    std::printf("version %d.%u.%u skip %u\n", version_major, minor, patch, n);
    tag = u8();
  }
  if (tag == 0xC0) {
    u32();
    const unsigned n = u16();
    for (unsigned i = 0; i < n; ++i) {
      const unsigned type = u8(); const unsigned value = u32(); const std::string name = text8();
      const unsigned ranges = u16();
      std::printf("segment type %u value %u \"%s\"", type, value, name.c_str());
      if (type > 6) { std::printf("\nFatal error 32: Illegal segment type in load file\n"); return 1; }
      // A range count of 0 still has one start and size pair behind it, so the loop runs at least
      // once.
      for (unsigned k = 0; k < (ranges == 0 ? 1u : ranges); ++k) { const unsigned s = u32(); std::printf(" %X+%X", s, u32()); }
      std::printf("\n");
    }
    tag = u8();
  }
  while (tag == 0xC9) { u32(); text(u32()); text(u32()); tag = u8(); }
  for (bool global = true; global; tag = u8()) {
    switch (tag) {
      case 0x4A: read_type(); break;
      case 0xCD: read_scoped_name(); break;
      case 0x4F: { const unsigned code = u8(); std::printf("size_type %u %u\n", code, u8()); break; }
      case 0x3F: check_crc("global end"); global = false; break;
      case 0x01: fail("Illegal t_beg_pgm tag", 1);
      case 0x00: fail("Illegal t_beg_lib tag", 0);
      case 0xFF: fail("Illegal t_vorda_eof tag", 0xFF);
      default: skip_record(tag, "load_VORDA_modules");
    }
    // The break inside the switch leaves only the switch. Without this one the loop step would
    // read another tag and swallow the first byte after the global part.
    if (!global) break;
  }
  for (tag = u8(); tag != 0xFF; tag = u8()) {
    switch (tag) {
      // The tag has already gone into the CRC, together with any records skipped since the last
      // section. Resetting the sum and reading the tag again makes the module's CRC start exactly
      // at its first byte.
      case 0x00: case 0x01: crc = 0; pos -= 1; u8(); read_module(tag); module_name.clear(); break;
      case 0x4A: case 0xCD: fail("Illegal t_type tag", static_cast<unsigned>(tag));
      case 0x4F: fail("Illegal t_size_type tag", static_cast<unsigned>(tag));
      case 0x3F: fail("Illegal t_end tag", static_cast<unsigned>(tag));
      default: skip_record(tag, "load_VORDA_modules");
    }
  }
  // The end tag 0xFF has to be the last byte of the file.
  if (pos != data.size()) fail("Bytes after the end of file", 0);
  std::printf("eof\n");
  return 0;
}
