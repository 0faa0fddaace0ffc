#include "ide/plugin/behaviours.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "ide/gui/path_helpers.h"

const CString& EmptySwitchValue() {
  static const CString empty;
  return empty;
}

void AppendSwitchArguments(const SwitchEntry& entry, CStringList& words, const CString& value) {
  switch (entry.mode) {
    case 1:
      words.AddTail(entry.first + value);
      break;
    case 2:
      words.AddTail(entry.first);
      words.AddTail(entry.second + value);
      break;
    default:
      break;
  }
}

namespace util {

std::vector<CString> NonBlankLines(const CString& text) {
  std::vector<CString> lines;
  const std::string& rest = text.str();
  std::size_t at = 0;
  while (at < rest.size()) {
    std::size_t end = rest.find('\r', at);
    if (end == std::string::npos) end = rest.size();
    CString line(rest.substr(at, end - at));
    // The CR and the LF after it; a text ending in fewer is done.
    at = end + 2 <= rest.size() ? end + 2 : rest.size();
    CString trimmed = line;
    if (!trimmed.TrimLeft().IsEmpty()) lines.push_back(line);
  }
  return lines;
}

void prefixedLinesBehavior::Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext&) {
  if (entries == nullptr) return;
  for (const CString& line : NonBlankLines(*value)) AppendSwitchArguments(entries[0], words, Line(line));
}

CString pathLinesBehavior::Line(const CString& line) const {
  return line.str().back() == '\\' ? line : line + '\\';
}

void pathBehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                        ConfigurationContext& context) {
  if (*value > 1) return;
  CString directory = directory_->ValueIn(context);
  if (directory.IsEmpty() || directory.str().back() != '\\') directory += '\\';
  AppendSwitchArguments(entries[*value], words, CombinePaths(context.GetBaseDirectory(), directory));
}

}  // namespace util

namespace {

// The C library's unsigned conversion in automatic base, at 32 bits: a
// magnitude above 0xFFFFFFFF is a range error and a minus sign negates
// modulo 2^32 (so "-1" is 0xFFFFFFFF).
struct Conversion {
  std::uint32_t value = 0;
  bool converted = false;
  bool whole = false;
  bool in_range = true;
};

Conversion convert(const std::string& text) {
  Conversion result;
  const char* p = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return result;
  char* end = nullptr;
  errno = 0;
  unsigned long long magnitude = std::strtoull(p, &end, 0);
  result.converted = end != p;
  result.whole = *end == '\0';
  if (errno == ERANGE || magnitude > 0xFFFFFFFFull) {
    result.in_range = false;
    result.value = 0xFFFFFFFFu;
    return result;
  }
  auto value = static_cast<std::uint32_t>(magnitude);
  result.value = negative ? static_cast<std::uint32_t>(0u - value) : value;
  return result;
}

}  // namespace

bool ValidateIntegerRange(const CString& text, std::int32_t minimum, std::int32_t maximum, CString& message) {
  const Conversion c = convert(text.str());
  const auto value = static_cast<std::int32_t>(c.value);
  if (c.converted && c.whole && c.in_range && minimum <= value && value <= maximum) return true;
  message.Format("The value in this field must be an integer between %ld and %ld.", static_cast<long>(minimum),
                 static_cast<long>(maximum));
  return false;
}

std::uint32_t ParseOptionNumber(const CString& text) { return convert(text.str()).value; }

bool IsOptionNumber(const CString& text) {
  const Conversion c = convert(text.str());
  return c.converted && c.whole && c.in_range;
}

bool AcceptAnyValue(const CString&, CString&) { return true; }

bool util::integerRangeBehavior::Validate(const CString& value, ConfigurationContext&, CString& message) {
  return ValidateIntegerRange(value, minimum_, maximum_, message);
}
