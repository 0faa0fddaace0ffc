#include "ide/gui/text_helpers.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsWordChar(char c) {
  auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || c == '_';
}

void ToUpper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

int FindText(const CString& pattern, const CString& text, int start, BOOL match_case, BOOL whole_word,
             BOOL forward) {
  if (start == 0 && match_case && !whole_word && forward) return text.Find(pattern);
  std::string needle = pattern.str();
  std::string haystack = text.str();  // the one copy of the text per call
  if (!match_case) {
    ToUpper(needle);
    ToUpper(haystack);
  }
  const auto length = static_cast<long>(haystack.size());
  long from = start;
  if (!forward) {
    std::reverse(needle.begin(), needle.end());
    std::reverse(haystack.begin(), haystack.end());
    from = length - start;
  }
  if (from < 0) from = 0;
  const auto size = static_cast<long>(needle.size());
  for (;;) {
    if (from > length) return -1;
    std::size_t found = haystack.find(needle, static_cast<std::size_t>(from));
    if (found == std::string::npos) return -1;
    const auto p = static_cast<long>(found);
    if (whole_word) {
      // Before the text there is nothing to read; after it neither.
      bool before = p > 0 && IsWordChar(haystack[static_cast<std::size_t>(p - 1)]);
      bool after = p + size < length && IsWordChar(haystack[static_cast<std::size_t>(p + size)]);
      if (before || after) {
        from = p + 1;
        continue;
      }
    }
    return static_cast<int>(forward ? p : length - (p + size));
  }
}

BOOL SplitText(const CString& text, CStringList& words, const CString& delimiters, char open_quote,
               char close_quote) {
  if (delimiters.IsEmpty()) {
    words.AddTail(text);
    return TRUE;
  }
  const std::string& s = text.str();
  auto is_delimiter = [&](char c) { return delimiters.str().find(c) != std::string::npos; };
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && is_delimiter(s[i])) ++i;
    if (i == s.size()) return TRUE;
    bool quoted = s[i] == open_quote;
    std::string word;
    if (!quoted) word += s[i];
    ++i;
    for (; i < s.size(); ++i) {
      if (is_delimiter(s[i])) {
        if (!quoted) break;
        if (!word.empty() && word.back() == close_quote) {
          word.pop_back();
          quoted = false;
          break;
        }
      }
      word += s[i];
    }
    if (i < s.size()) {
      words.AddTail(CString(word));
      continue;
    }
    // At the end of the text the last word closes when it ends with the quote.
    bool open = false;
    if (quoted) {
      if (!word.empty() && word.back() == close_quote) word.pop_back();
      else open = true;
    }
    words.AddTail(CString(word));
    return open ? FALSE : TRUE;
  }
}

void JoinText(const CStringList& words, CString& text, const CString& specials, char open_quote,
              char close_quote, char separator) {
  std::string out;
  bool first = true;
  for (const CString& word : words) {
    if (!first) out += separator;
    first = false;
    if (word.str().find_first_of(specials.str()) != std::string::npos) {
      out += open_quote;
      out += word.str();
      out += close_quote;
    } else {
      out += word.str();
    }
  }
  text = CString(out);
}

int ReplaceText(CString& text, const CString& find, const CString& replacement) {
  const std::string& needle = find.str();
  const std::string& insert = replacement.str();
  if (needle.empty()) return 0;
  const bool restart = insert.find(needle) == std::string::npos;
  // Restarting at the beginning after each replacement finds the leftmost
  // occurrence of the changed text. Feeding the text one character at a time
  // and replacing a match as soon as one ends finds the same occurrence,
  // since every match is as long as the text to find, and the text before it
  // holds none; a replacement is fed in again, as the restart would read
  // it. That is the same result in one pass over the text.
  std::string pending(text.str().rbegin(), text.str().rend());
  std::string out;
  out.reserve(text.str().size());
  const std::size_t m = needle.size();
  const char last = needle.back();
  std::size_t floor = 0;  // matches start at or after this (after an inserted text holding the text to find)
  int count = 0;
  while (!pending.empty()) {
    out += pending.back();
    pending.pop_back();
    if (out.back() != last || out.size() < m || out.size() - m < floor ||
        out.compare(out.size() - m, m, needle) != 0)
      continue;
    out.resize(out.size() - m);
    ++count;
    if (restart) {
      pending.append(insert.rbegin(), insert.rend());
    } else {
      out += insert;
      floor = out.size();
    }
  }
  text = CString(out);
  return count;
}
