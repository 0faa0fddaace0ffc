/*
 * Turns the text form of a fixture into calls on a FixtureWriter. The script is walked once from
 * left to right and cut into tokens, and a token is handled by its shape: a fixed word, a pair of
 * hexadecimal digits, a quoted string or a number after a colon. A token is parsed and
 * range-checked in full before the writer is touched, so a bad one adds no bytes, but the bytes of
 * the tokens before it stay in the writer.
 */
#include "tests/support/fixture_script.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace vorda_fixture {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 0x prefix comes off here because from_chars does not take one: "0x1F" gives 31. A sign,
// trailing characters or a value beyond 64 bits give nullopt, and so does a bare "0x", which stays
// decimal and stops at the x.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The text between the quotes of a string token, escapes resolved.
std::optional<std::string> parse_quoted(std::string_view body) {
  std::string text;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i == body.size()) return std::nullopt;
    if (body[i] == '"' || body[i] == '\\') {
      text += body[i];
    } else if (body[i] == 'x' && i + 2 < body.size() && hex_digit(body[i + 1]) >= 0 &&
               hex_digit(body[i + 2]) >= 0) {
      text += static_cast<char>(hex_digit(body[i + 1]) * 16 + hex_digit(body[i + 2]));
      // For \x41, i stands on the x; two steps put it on the last digit and the loop's own step
      // goes past it.
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return text;
}

bool apply_string(std::string_view token, FixtureWriter& writer) {
  // The shortest string token is s1"" with 4 characters; the size test keeps a single quote from
  // serving as both the opening and the closing one.
  if (token.size() < 4 || token[2] != '"' || token.back() != '"') return false;
  std::optional<std::string> text = parse_quoted(token.substr(3, token.size() - 4));
  if (!text) return false;
  const std::string_view kind = token.substr(0, 2);
  // The length counts resolved bytes, so \x41 is one. A text too long for its length field falls
  // through to false.
  if (kind == "s1" && text->size() <= 0xFF) writer.s1(*text);
  else if (kind == "s2" && text->size() <= 0xFFFF) writer.s2(*text);
  else if (kind == "s4") writer.s4(*text);
  else if (kind == "sv") writer.sv(*text);
  else return false;
  return true;
}

bool apply_number(std::string_view token, FixtureWriter& writer) {
  const std::size_t colon = token.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = token.substr(0, colon);
  std::optional<std::uint64_t> value = parse_number(token.substr(colon + 1));
  if (!value) return false;
  // The range is tested before the narrowing cast: n1:256 is refused instead of being written as
  // 00.
  if (kind == "n1" && *value <= 0xFF) writer.n1(static_cast<std::uint32_t>(*value));
  else if (kind == "n2" && *value <= 0xFFFF) writer.n2(static_cast<std::uint32_t>(*value));
  else if (kind == "n4" && *value <= 0xFFFFFFFFu) writer.n4(static_cast<std::uint32_t>(*value));
  else if (kind == "var") writer.var(*value);
  else return false;
  return true;
}

bool apply_token(std::string_view token, FixtureWriter& writer) {
  if (token == "restart") return writer.restart_crc(), true;
  if (token == "crc") return writer.emit_crc(), true;
  if (token == "crc!") return writer.emit_wrong_crc(), true;
  if (token.size() == 2 && hex_digit(token[0]) >= 0 && hex_digit(token[1]) >= 0) {
    writer.byte(static_cast<std::uint8_t>(hex_digit(token[0]) * 16 + hex_digit(token[1])));
    return true;
  }
  if (token.size() >= 3 && token[2] == '"') return apply_string(token, writer);
  return apply_number(token, writer);
}

// The line end is left out because the caller has to see it to count lines.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

ScriptError run_fixture_script(std::string_view script, FixtureWriter& writer) {
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (is_blank(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < script.size() && script[i] != '\n') ++i;
      continue;
    }
    // A token runs to the next blank, except inside quotes (a string may
    // hold blanks but not a line end).
    const std::size_t start = i;
    bool quoted = false;
    while (i < script.size() && script[i] != '\n' && (quoted || !is_blank(script[i]))) {
      // An escaped pair is passed over whole, so \" does not close the string. A line end is never
      // skipped this way.
      if (script[i] == '\\' && quoted && i + 1 < script.size() && script[i + 1] != '\n') {
        i += 2;
        continue;
      }
      if (script[i] == '"') quoted = !quoted;
      ++i;
    }
    const std::string_view token = script.substr(start, i - start);
    // A quote still open here met the line end or the end of the script.
    if (quoted || !apply_token(token, writer)) {
      return ScriptError{line, "malformed token '" + std::string(token) + "'"};
    }
  }
  return ScriptError{};
}

}  // namespace vorda_fixture
