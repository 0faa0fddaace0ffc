#include "assembler/z80/structured_lexer.h"

#include <cctype>
#include <cstring>

namespace assembler::z80 {
namespace {

struct Keyword {
  const char* text;
  SToken token;
  const char* value;
  bool relation;
};

// In search order: the longer spellings of a relation come first.
constexpr Keyword kKeywords[] = {
    {"TO", SToken::to, "", false},          {"DOWNTO", SToken::downto, "", false},
    {"BY", SToken::by, "", false},          {"STEP", SToken::by, "", false},
    {"<CC>", SToken::flag, "CC", false},    {"<CS>", SToken::flag, "CS", false},
    {"<Z>", SToken::flag, "Z", false},      {"<NZ>", SToken::flag, "NZ", false},
    {"<P>", SToken::flag, "P", false},      {"<M>", SToken::flag, "M", false},
    {">=", SToken::relation, ">=", true},   {"<=", SToken::relation, "<=", true},
    {"!=", SToken::relation, "!=", true},   {"<>", SToken::relation, "!=", true},
    {"==", SToken::relation, "==", true},   {"=", SToken::relation, "==", true},
    {">", SToken::relation, ">", true},     {"<", SToken::relation, "<", true},
    {"..", SToken::range, "", false},
};

bool white(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n'; }

// White space, a comment, ';' or the end.
bool separator_at(const std::string& t, std::size_t at) {
  if (at >= t.size()) return true;
  if (white(t[at]) || t[at] == ';') return true;
  return t.compare(at, 2, "/*") == 0;
}

const Keyword* keyword_at(const std::string& t, std::size_t at) {
  for (const Keyword& k : kKeywords) {
    const std::size_t n = std::strlen(k.text);
    if (at + n > t.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i)
      same = std::toupper(static_cast<unsigned char>(t[at + i])) == k.text[i];
    if (same && separator_at(t, at + n)) return &k;
  }
  return nullptr;
}

bool register_letter(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::strchr("ABCDEFHL", c) != nullptr && c != '\0';
}

// White space and comments; false for a comment without its end.
bool skip_space(const std::string& t, std::size_t* at) {
  for (;;) {
    while (*at < t.size() && white(t[*at])) ++*at;
    if (t.compare(*at, 2, "/*") != 0) return true;
    const std::size_t close = t.find("*/", *at + 2);
    if (close == std::string::npos) {
      *at = t.size();
      return false;
    }
    *at = close + 2;
  }
}

}  // namespace

bool structured_tokens(const std::string& t, std::vector<STok>* tokens) {
  tokens->clear();
  bool ok = true;
  bool after_register = false;
  std::size_t at = 0;
  for (;;) {
    if (!skip_space(t, &at)) ok = false;
    if (at >= t.size() || t[at] == ';') {
      tokens->push_back({SToken::end, ""});
      return ok;
    }
    if (register_letter(t[at]) && separator_at(t, at + 1)) {
      tokens->push_back({SToken::reg, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(t[at]))))});
      ++at;
      after_register = true;
      continue;
    }
    const Keyword* k = keyword_at(t, at);
    if (k != nullptr && (!k->relation || after_register)) {
      tokens->push_back({k->token, k->value});
      at += std::strlen(k->text);
      after_register = false;
      continue;
    }
    after_register = false;
    // An expression text: up to ';', a keyword that is no relation after
    // white space, or the end.
    std::string text;
    while (at < t.size() && t[at] != ';') {
      if (white(t[at])) {
        std::size_t next = at;
        while (next < t.size() && white(t[next])) ++next;
        const Keyword* stop = keyword_at(t, next);
        if (stop != nullptr && !stop->relation) {
          text.append(t, at, next - at);
          at = next;
          break;
        }
      }
      text += t[at++];
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    tokens->push_back({SToken::expression, text});
  }
}

}  // namespace assembler::z80
