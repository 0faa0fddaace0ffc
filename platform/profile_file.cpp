#include "platform/profile_file.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "platform/text_file.h"

namespace {

std::string Trim(const std::string& s) {
  std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Names compare without case; a name read from the file may hold a zero
// byte, which a name given by the caller never does.
bool SameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// One line of the file; a section header or key line is recognised, every
// other line is kept as it stands.
struct Line {
  std::string text;
  std::string section;  // set on a "[name]" line
  std::string key;      // set on a "key=value" line
  std::string value;
  bool header = false;
  bool entry = false;
};

// Reads the file's lines; a file not there is empty. False on a read error.
bool ReadLines(const char* file, std::vector<Line>& lines) {
  std::FILE* in = platform::open_text_file(file);
  if (in == nullptr) return errno == ENOENT;
  std::string text;
  for (int c; (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.text = text.substr(start, end - start);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    std::string trimmed = Trim(line.text);
    if (trimmed.size() >= 2 && trimmed.front() == '[') {
      std::size_t close = trimmed.find(']');
      line.header = close != std::string::npos;
      if (line.header) line.section = Trim(trimmed.substr(1, close - 1));
    } else if (std::size_t equals = trimmed.find('='); equals != std::string::npos && trimmed[0] != ';') {
      line.entry = true;
      line.key = Trim(trimmed.substr(0, equals));
      line.value = Trim(trimmed.substr(equals + 1));
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool WriteLines(const char* file, const std::vector<Line>& lines) {
  std::FILE* out = platform::open_output(file, "wb");
  if (out == nullptr) return false;
  for (const Line& line : lines) {
    std::fwrite(line.text.data(), 1, line.text.size(), out);
    std::fputc('\n', out);
  }
  return platform::commit_output(out) == 0;
}

// The index range [first, last) of the section's lines after its header;
// first is lines.size() + 1 when there is no such section.
std::pair<std::size_t, std::size_t> FindSection(const std::vector<Line>& lines, const char* section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].header || !SameName(lines[i].section, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !lines[end].header) ++end;
    return {i + 1, end};
  }
  return {lines.size() + 1, lines.size() + 1};
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* default_text, char* buffer,
                                       std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (section == nullptr || key == nullptr || file == nullptr) return 0;
  std::vector<Line> lines;
  std::string value = default_text != nullptr ? default_text : "";
  if (ReadLines(file, lines)) {
    auto [first, last] = FindSection(lines, section);
    for (std::size_t i = first; i < last && i < lines.size(); ++i)
      if (lines[i].entry && SameName(lines[i].key, key)) {
        value = lines[i].value;
        break;
      }
  }
  std::size_t copied = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), copied);
  buffer[copied] = '\0';
  return static_cast<std::uint32_t>(copied);
}

int WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr || file == nullptr) return 0;
  std::vector<Line> lines;
  if (!ReadLines(file, lines)) return 0;
  auto [first, last] = FindSection(lines, section);
  const bool present = first <= lines.size();
  if (key == nullptr) {
    if (!present) return 1;
    // A file may name a section twice; all of it goes.
    for (auto range = FindSection(lines, section); range.first <= lines.size(); range = FindSection(lines, section))
      lines.erase(lines.begin() + static_cast<long>(range.first - 1), lines.begin() + static_cast<long>(range.second));
    return WriteLines(file, lines) ? 1 : 0;
  }
  std::size_t at = present ? last : lines.size() + 1;
  if (present)
    for (std::size_t i = first; i < last; ++i)
      if (lines[i].entry && SameName(lines[i].key, key)) {
        at = i;
        break;
      }
  if (value == nullptr) {
    if (!present || at == last) return 1;
    lines.erase(lines.begin() + static_cast<long>(at));
    return WriteLines(file, lines) ? 1 : 0;
  }
  Line entry;
  entry.entry = true;
  entry.key = key;
  entry.value = value;
  entry.text = std::string(key) + "=" + value;
  if (!present) {
    Line header;
    header.header = true;
    header.section = section;
    header.text = "[" + std::string(section) + "]";
    lines.push_back(std::move(header));
    lines.push_back(std::move(entry));
  } else if (at < last) {
    lines[at] = std::move(entry);
  } else {
    // A new key goes after the section's last entry, before trailing blanks.
    std::size_t insert = last;
    while (insert > first && Trim(lines[insert - 1].text).empty()) --insert;
    lines.insert(lines.begin() + static_cast<long>(insert), std::move(entry));
  }
  return WriteLines(file, lines) ? 1 : 0;
}
