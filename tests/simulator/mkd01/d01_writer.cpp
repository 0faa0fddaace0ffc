#include "tests/simulator/mkd01/d01_writer.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/toolshared/crc16.h"

namespace mkd01 {

namespace {

struct TagName {
  const char* name;
  uint8_t tag;
};

constexpr TagName tag_names[] = {
    {"t_beg_lib", 0x00},       {"t_beg_pgm", 0x01},         {"t_abs_var", 0x39},
    {"t_end_abs", 0x3D},       {"t_end", 0x3F},             {"t_file", 0x46},
    {"t_src_stat", 0x47},      {"t_block_begin", 0x48},     {"t_block_end", 0x49},
    {"t_type", 0x4A},          {"t_seg", 0x4B},             {"t_symbol_def", 0x4C},
    {"t_macro", 0x4E},         {"t_size_type", 0x4F},       {"t_func_begin", 0x50},
    {"t_org", 0x51},           {"t_debug", 0x52},           {"t_aux", 0x53},
    {"t_aux_1", 0x54},         {"t_symbol_def1", 0xA6},     {"t_func_begin1", 0xA7},
    {"t_block_begin1", 0xA8},  {"t_file_ref", 0xB9},        {"t_new_file", 0xBA},
    {"t_version", 0xBD},       {"t_grp", 0xBE},             {"t_grp_ref", 0xBF},
    {"t_seg_info", 0xC0},      {"t_def_ptr_types", 0xC1},   {"t_sub_def_obj_attr", 0xC3},
    {"t_mem_info", 0xC6},      {"t_key_value", 0xC9},       {"t_scoped_name", 0xCD},
    {"t_symbol_def2", 0xCE},   {"t_source_range", 0xCF},    {"t_block_begin3", 0xD0},
    {"t_asm_mode_change", 0xDE},
};

// The tag table a t_version lists unless the description gives its own:
// records the loader passes over by their length.
const std::vector<std::pair<uint8_t, uint8_t>> default_tag_table = {
    {0xDE, 1},    // t_asm_mode_change: one byte
    {0xC4, 4},    // t_count
    {0xB6, 253},  // t_sub_def_regs: a counted byte list
};

class Writer {
 public:
  Writer(const Options& options) : options_(options) {}
  void line(const std::string& text, int number);
  std::vector<uint8_t> finish();

 private:
  [[noreturn]] void fail(const std::string& what) const;
  std::vector<std::string> words(const std::string& text) const;
  uint32_t number(const std::string& text) const;
  std::string text_value(const std::string& text) const;
  void put(uint8_t byte);
  void put_n(uint32_t value, int bytes, std::vector<uint8_t>& out) const;
  void put_all(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) put(b);
  }
  std::vector<uint8_t> fields(const std::vector<std::string>& w, std::size_t from);
  void scoped_name(const std::string& name);
  void header(const std::vector<std::string>& w);
  void module(const std::vector<std::string>& w);
  void end_record(const std::vector<uint8_t>& record, bool bad);
  int version() const { return options_.version >= 0 ? options_.version : version_; }

  Options options_;
  int version_ = 6;
  std::vector<std::pair<uint8_t, uint8_t>> tag_table_ = default_tag_table;
  std::vector<uint8_t> out_;
  std::vector<uint8_t> pending_names_;  // t_scoped_name records for the next record
  std::map<std::string, uint32_t> scoped_;
  uint16_t crc_ = 0;
  int line_ = 0;
};

void Writer::fail(const std::string& what) const {
  throw DescriptionError("line " + std::to_string(line_) + ": " + what);
}

std::vector<std::string> Writer::words(const std::string& text) const {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    if (text[i] == '#') break;
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || !std::isspace(static_cast<unsigned char>(text[i])))) {
      if (text[i] == '"') quoted = !quoted;
      if (text[i] == '\\' && quoted && i + 1 < text.size()) word += text[i++];
      word += text[i++];
    }
    if (quoted) fail("unterminated text");
    out.push_back(word);
  }
  return out;
}

uint32_t Writer::number(const std::string& text) const {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end) fail("bad number \"" + text + "\"");
  return static_cast<uint32_t>(value);
}

std::string Writer::text_value(const std::string& text) const {
  if (text.empty() || text[0] != '"') return text;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'n') out += '\n';
    else if (c == '0') out += '\0';
    else if (c == 'x') {
      out += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

void Writer::put(uint8_t byte) {
  out_.push_back(byte);
  crc_ = toolshared::crc16_update(crc_, byte);
}

void Writer::put_n(uint32_t value, int bytes, std::vector<uint8_t>& out) const {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Writer::scoped_name(const std::string& name) {
  if (scoped_.count(name)) return;
  const auto index = static_cast<uint32_t>(scoped_.size());
  scoped_[name] = index;
  std::vector<uint8_t>& r = pending_names_;
  r.push_back(0xCD);
  put_n(0, 4, r);
  r.push_back(1);
  put_n(static_cast<uint32_t>(name.size()), 4, r);
  r.insert(r.end(), name.begin(), name.end());
  put_n(0xFFFFFFFF, 4, r);
}

std::vector<uint8_t> Writer::fields(const std::vector<std::string>& w, std::size_t from) {
  std::vector<uint8_t> out;
  for (std::size_t i = from; i < w.size(); ++i) {
    const std::string& f = w[i];
    const std::size_t colon = f.find(':');
    if (colon == std::string::npos) fail("field without a kind: " + f);
    const std::string kind = f.substr(0, colon);
    const std::string value = f.substr(colon + 1);
    if (kind == "b") put_n(number(value), 1, out);
    else if (kind == "w") put_n(number(value), 2, out);
    else if (kind == "l") put_n(number(value), 4, out);
    else if (kind == "s1" || kind == "s2" || kind == "s4") {
      const std::string t = text_value(value);
      put_n(static_cast<uint32_t>(t.size()), kind == "s1" ? 1 : kind == "s2" ? 2 : 4, out);
      out.insert(out.end(), t.begin(), t.end());
    } else if (kind == "x") {
      for (std::size_t k = 0; k + 1 < value.size(); k += 2)
        out.push_back(static_cast<uint8_t>(std::strtoul(value.substr(k, 2).c_str(), nullptr, 16)));
    } else if (kind == "n") {
      const std::string t = text_value(value);
      if (version() <= 7) {
        put_n(static_cast<uint32_t>(t.size()), 1, out);
        out.insert(out.end(), t.begin(), t.end());
      } else if (t.empty()) {
        put_n(0xFFFFFFFF, 4, out);
      } else {
        scoped_name(t);
        put_n(scoped_[t], 4, out);
      }
    } else {
      fail("unknown field kind " + kind);
    }
  }
  return out;
}

void Writer::header(const std::vector<std::string>& w) {
  if (w.size() != 4 && w.size() != 7) fail("header D M Y [H MIN S]");
  if (w.size() == 7) {
    put(0xA5);
    put(static_cast<uint8_t>(number(w[6])));
    put(static_cast<uint8_t>(number(w[5])));
    put(static_cast<uint8_t>(number(w[4])));
  } else {
    put('M');
  }
  for (int i = 1; i <= 3; ++i) put(static_cast<uint8_t>(number(w[i])));
  if (version() < 6) return;
  put(0xBD);
  put(static_cast<uint8_t>(version()));
  put(0);
  put(0);
  put(static_cast<uint8_t>(tag_table_.size()));
  for (auto [tag, code] : tag_table_) {
    put(tag);
    put(code);
  }
}

void Writer::module(const std::vector<std::string>& w) {
  if (w.size() < 2) fail("module NAME [lib] [proc=N] [addr=N]");
  uint8_t tag = 1, proc = 0, addr = 3;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == "lib") tag = 0;
    else if (w[i].rfind("proc=", 0) == 0) proc = static_cast<uint8_t>(number(w[i].substr(5)));
    else if (w[i].rfind("addr=", 0) == 0) addr = static_cast<uint8_t>(number(w[i].substr(5)));
    else fail("unknown module option " + w[i]);
  }
  const std::string name = text_value(w[1]);
  put_all({tag, 5, addr, proc, 1, 1, 124, static_cast<uint8_t>(name.size())});
  put_all(std::vector<uint8_t>(name.begin(), name.end()));
}

void Writer::end_record(const std::vector<uint8_t>& record, bool bad) {
  put_all(record);
  const uint16_t crc = static_cast<uint16_t>(bad ? crc_ ^ 0x0101 : crc_);
  out_.push_back(static_cast<uint8_t>(crc >> 8));
  out_.push_back(static_cast<uint8_t>(crc));
  crc_ = 0;
}

void Writer::line(const std::string& text, int number_of_line) {
  line_ = number_of_line;
  const std::vector<std::string> w = words(text);
  if (w.empty()) return;
  const std::string& d = w[0];
  if (d == "version") {
    if (w.size() < 2) fail("version N");
    version_ = static_cast<int>(number(w[1]));
    if (w.size() > 2) tag_table_.clear();
    for (std::size_t i = 2; i < w.size(); ++i) {
      const std::size_t colon = w[i].find(':');
      if (colon == std::string::npos) fail("TAG:CODE");
      tag_table_.push_back({static_cast<uint8_t>(number(w[i].substr(0, colon))),
                            static_cast<uint8_t>(number(w[i].substr(colon + 1)))});
    }
  } else if (d == "header") {
    header(w);
  } else if (d == "module") {
    module(w);
  } else if (d == "end" || d == "t_end") {
    end_record({0x3F}, w.size() > 1 && w[1] == "bad");
  } else if (d == "end_abs" || d == "t_end_abs") {
    if (w.size() < 2) fail("end_abs ADDRESS");
    std::vector<uint8_t> r{0x3D, 0, 0};
    put_n(number(w[1]), 4, r);
    end_record(r, w.size() > 2 && w[2] == "bad");
  } else if (d == "bytes") {
    std::vector<uint8_t> data;
    for (std::size_t i = 1; i < w.size(); ++i) data.push_back(static_cast<uint8_t>(std::strtoul(w[i].c_str(), nullptr, 16)));
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      put(0x39);
      put(static_cast<uint8_t>(n));
      for (std::size_t k = 0; k < n; ++k) put(data[at + k]);
    }
  } else if (d == "eof") {
    out_.push_back(0xFF);
  } else if (d == "raw") {
    for (std::size_t i = 1; i < w.size(); ++i) put(static_cast<uint8_t>(std::strtoul(w[i].c_str(), nullptr, 16)));
  } else {
    int tag = -1;
    for (const TagName& t : tag_names)
      if (d == t.name) tag = t.tag;
    if (tag < 0 && std::isdigit(static_cast<unsigned char>(d[0]))) tag = static_cast<int>(number(d));
    if (tag < 0) fail("unknown directive " + d);
    const std::vector<uint8_t> body = fields(w, 1);
    put_all(pending_names_);
    pending_names_.clear();
    put(static_cast<uint8_t>(tag));
    put_all(body);
  }
}

std::vector<uint8_t> Writer::finish() {
  std::vector<uint8_t> bytes = out_;
  bytes.resize(bytes.size() - std::min(options_.truncate, bytes.size()));
  return bytes;
}

}  // namespace

std::vector<uint8_t> build_d01(const std::string& description, const Options& options) {
  Writer writer(options);
  std::istringstream in(description);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) writer.line(text, ++number);
  return writer.finish();
}

std::vector<uint8_t> build_d01_file(const std::string& path, const Options& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return build_d01(text.str(), options);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw DescriptionError("cannot write " + path);
}

}  // namespace mkd01
