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
  if (find.IsEmpty()) return 0;
  std::string copy = text.str();
  const std::string& needle = find.str();
  const bool restart = replacement.str().find(needle) == std::string::npos;
  int count = 0;
  std::size_t from = 0;
  for (std::size_t at; (at = copy.find(needle, from)) != std::string::npos;) {
    copy.replace(at, needle.size(), replacement.str());
    ++count;
    from = restart ? 0 : at + replacement.str().size();
  }
  text = CString(copy);
  return count;
}
