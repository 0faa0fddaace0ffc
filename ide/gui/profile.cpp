#include "ide/gui/profile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/profile_file.h"

BOOL GwProfileSection::ReadEntry(const char* key, CString& value, int max_length) const {
  if (max_length <= 0) return FALSE;
  std::vector<char> buffer(static_cast<std::size_t>(max_length));
  std::uint32_t length =
      GetPrivateProfileStringA(section_, key, "", buffer.data(), static_cast<std::uint32_t>(max_length), file_);
  if (length == 0) return FALSE;
  value = CString(buffer.data(), static_cast<int>(length));
  return TRUE;
}

BOOL GwProfileSection::WriteEntry(const char* key, const char* value) const {
  return WritePrivateProfileStringA(section_, key, value, file_);
}

BOOL GwProfileSection::DeleteSection() const { return WritePrivateProfileStringA(section_, nullptr, nullptr, file_); }

BOOL GwProfileSection::DeleteKey(const char* key) const {
  return WritePrivateProfileStringA(section_, key, nullptr, file_);
}

// ---------------------------------------------------------------- numbers

namespace {

template <typename T>
BOOL FormatNumber(const char* format, T value, CString& text) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  text = buffer;
  return TRUE;
}

template <typename T>
BOOL ScanNumber(const CString& text, const char* format, T& value) {
  T read{};
  if (std::sscanf(text, format, &read) != 1) return FALSE;
  value = read;
  return TRUE;
}

}  // namespace

BOOL ValueToText(int value, CString& text) { return FormatNumber("%d", value, text); }
BOOL ValueToText(unsigned value, CString& text) { return FormatNumber("%u", value, text); }
BOOL ValueToText(short value, CString& text) { return FormatNumber("%hd", value, text); }
BOOL ValueToText(unsigned short value, CString& text) { return FormatNumber("%hu", value, text); }
BOOL ValueToText(long value, CString& text) { return FormatNumber("%ld", value, text); }
BOOL ValueToText(unsigned long value, CString& text) { return FormatNumber("%lu", value, text); }
BOOL TextToValue(const CString& text, int& value) { return ScanNumber(text, "%d", value); }
BOOL TextToValue(const CString& text, unsigned& value) { return ScanNumber(text, "%u", value); }
BOOL TextToValue(const CString& text, short& value) { return ScanNumber(text, "%hd", value); }
BOOL TextToValue(const CString& text, unsigned short& value) { return ScanNumber(text, "%hu", value); }
BOOL TextToValue(const CString& text, long& value) { return ScanNumber(text, "%ld", value); }
BOOL TextToValue(const CString& text, unsigned long& value) { return ScanNumber(text, "%lu", value); }

// ---------------------------------------------------------------- texts and lists

BOOL ValueToText(const CString& value, CString& text) {
  text = value;
  return TRUE;
}

BOOL TextToValue(const CString& text, CString& value) {
  value = text;
  return TRUE;
}

BOOL ValueToText(const CStringList& value, CString& text) {
  std::string out;
  for (const CString& s : value) out += "`" + s.str() + "`";
  text = CString(out);
  return TRUE;
}

BOOL TextToValue(const CString& text, CStringList& value) {
  const std::string& s = text.str();
  std::size_t accents = 0;
  for (char c : s) accents += c == '`';
  if (accents == 0 || accents % 2 != 0) return FALSE;
  for (std::size_t open = s.find('`'); open != std::string::npos; open = s.find('`', open)) {
    std::size_t close = s.find('`', open + 1);
    value.AddTail(CString(s.substr(open + 1, close - open - 1)));
    open = close + 1;
  }
  return TRUE;
}

// ---------------------------------------------------------------- font

namespace {

BYTE* FontBytes(LOGFONT& font, int index) {
  BYTE* fields[] = {&font.lfItalic,        &font.lfUnderline,     &font.lfStrikeOut, &font.lfCharSet,
                    &font.lfOutPrecision,  &font.lfClipPrecision, &font.lfQuality,   &font.lfPitchAndFamily};
  return fields[index];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

BOOL ValueToText(const LOGFONT& value, CString& text) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%ld,%ld,%ld,%ld,%ld,", static_cast<long>(value.lfHeight),
                static_cast<long>(value.lfWidth), static_cast<long>(value.lfEscapement),
                static_cast<long>(value.lfOrientation), static_cast<long>(value.lfWeight));
  std::string out = buffer;
  LOGFONT copy = value;
  for (int i = 0; i < 8; ++i) {
    BYTE b = *FontBytes(copy, i);
    // A zero byte would end the text and a comma would move the fields.
    if (b == 0) out += "#00";
    else if (b == ',') out += "#2C";
    else out += static_cast<char>(b);
    out += ',';
  }
  out.append(value.lfFaceName, strnlen(value.lfFaceName, sizeof value.lfFaceName - 1));
  text = CString(out);
  return TRUE;
}

BOOL TextToValue(const CString& text, LOGFONT& value) {
  const std::string& s = text.str();
  long numbers[5];
  int used = 0;
  if (std::sscanf(s.c_str(), "%ld,%ld,%ld,%ld,%ld,%n", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                  &numbers[4], &used) != 5 ||
      used == 0)
    return FALSE;
  LOGFONT font = value;
  std::size_t at = static_cast<std::size_t>(used);
  for (int i = 0; i < 8; ++i) {
    if (at + 3 < s.size() && s[at] == '#' && s[at + 3] == ',' && HexDigit(s[at + 1]) >= 0 &&
        HexDigit(s[at + 2]) >= 0) {
      *FontBytes(font, i) = static_cast<BYTE>(HexDigit(s[at + 1]) * 16 + HexDigit(s[at + 2]));
      at += 4;
    } else if (at + 1 < s.size() && s[at + 1] == ',') {
      *FontBytes(font, i) = static_cast<BYTE>(s[at]);
      at += 2;
    } else {
      return FALSE;
    }
  }
  // The face name must have at least one character, as "%s" needs.
  if (at >= s.size()) return FALSE;
  font.lfHeight = static_cast<LONG>(numbers[0]);
  font.lfWidth = static_cast<LONG>(numbers[1]);
  font.lfEscapement = static_cast<LONG>(numbers[2]);
  font.lfOrientation = static_cast<LONG>(numbers[3]);
  font.lfWeight = static_cast<LONG>(numbers[4]);
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  s.copy(font.lfFaceName, sizeof font.lfFaceName - 1, at);
  value = font;
  return TRUE;
}

// ---------------------------------------------------------------- placement

BOOL ValueToText(const WINDOWPLACEMENT& value, CString& text) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", value.flags, value.showCmd,
                value.ptMinPosition.x, value.ptMinPosition.y, value.ptMaxPosition.x, value.ptMaxPosition.y,
                value.rcNormalPosition.left, value.rcNormalPosition.top, value.rcNormalPosition.right,
                value.rcNormalPosition.bottom);
  text = buffer;
  return TRUE;
}

BOOL TextToValue(const CString& text, WINDOWPLACEMENT& value) {
  WINDOWPLACEMENT p;
  if (std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCmd, &p.ptMinPosition.x,
                  &p.ptMinPosition.y, &p.ptMaxPosition.x, &p.ptMaxPosition.y, &p.rcNormalPosition.left,
                  &p.rcNormalPosition.top, &p.rcNormalPosition.right, &p.rcNormalPosition.bottom) != 10)
    return FALSE;
  p.length = 44;
  value = p;
  return TRUE;
}
