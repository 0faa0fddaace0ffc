/*
 * Parses rule lists into sets of numbers or chapter.rule pairs and writes such sets back as short
 * text. The text is cut into tokens, the tokens are grouped into items, and the items change the
 * set in the order written, so a later item overrides an earlier one. A set is a default
 * (all_mode_) plus the exceptions to it, which lets an open-ended range be stored in little space.
 * The pair set keeps a number set for chapters that have left the default. Helpers supply the
 * bounds and the keywords; a faulty list throws std::invalid_argument with the earlier items
 * already applied.
 */
#include "linker/driver/misra_rule_sets.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "linker/driver/internal_error.h"
#include "linker/driver/misra_rule_tables.h"

namespace linker {
namespace {

// The largest 32-bit number, held in 64 bits so that the range code can add 1 to it without
// wrapping.
constexpr std::uint64_t kTop = 0xFFFFFFFFu;

// The text of the summaries: items in runs, "a-b" for three or more in a
// row, "a b" for two.
class TextRuns {
 public:
  // The first item of a run is written at once, later ones are just remembered until End() knows
  // the length. Adding 1, 2, 3, then End(), then 7, 8 and Finish() gives "1-3 7 8". Nothing here
  // checks that items adjoin, so the caller has to call End() at every gap.
  void Add(const std::string& item) {
    if (count_ == 0) {
      if (!text_.empty()) text_ += ' ';
      text_ += item;
    }
    last_ = item;
    ++count_;
  }
  void End() {
    // A run of one is already in the text.
    if (count_ > 1) {
      text_ += count_ > 2 ? '-' : ' ';
      text_ += last_;
    }
    count_ = 0;
  }
  std::string Finish() {
    End();
    return text_;
  }

 private:
  std::string text_;
  std::string last_;
  int count_ = 0;
};

// The items of a rule list.
enum class TokenKind { kNumber, kName, kTilde, kDash, kComma, kDot, kEnd, kOther };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::uint32_t number = 0;
  std::string name;
};

// Splits the text with one token of lookahead. It keeps a pointer into the string it was given, so
// that string must outlive it and stay unchanged.
class Tokenizer {
 public:
  explicit Tokenizer(const std::string& text) : p_(text.c_str()) { Advance(); }
  const Token& Peek() const { return current_; }
  Token Next() {
    Token token = current_;
    Advance();
    return token;
  }

 private:
  void Advance() {
    current_ = Token{};
    const unsigned char c = static_cast<unsigned char>(*p_);
    // The pointer stays on the null, so reading past the end gives kEnd again and again.
    if (c == '\0') return;
    if (std::isdigit(c)) {
      // Numbers beyond 32 bits stand for the largest one.
      std::uint64_t value = 0;
      for (; std::isdigit(static_cast<unsigned char>(*p_)); ++p_) {
        // Clamping at each digit keeps the product far inside 64 bits, however long the number is.
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(*p_ - '0'), kTop);
      }
      current_.kind = TokenKind::kNumber;
      current_.number = static_cast<std::uint32_t>(value);
      return;
    }
    if (std::isalpha(c)) {
      const char* start = p_;
      while (std::isalnum(static_cast<unsigned char>(*p_))) ++p_;
      current_.kind = TokenKind::kName;
      current_.name.assign(start, p_);
      return;
    }
    ++p_;
    switch (c) {
      case '~': current_.kind = TokenKind::kTilde; break;
      case '-': current_.kind = TokenKind::kDash; break;
      case ',': current_.kind = TokenKind::kComma; break;
      case '.': current_.kind = TokenKind::kDot; break;
      // This includes blanks: they are not skipped, and read_item() rejects them where an item
      // should start.
      default: current_.kind = TokenKind::kOther;
    }
  }

  const char* p_;
  Token current_;
};

struct Value {
  std::uint32_t number = 0;       // the chapter of a dotted value
  // Empty when the value has no dot: "5" is the whole chapter, "5.2" one rule of it.
  std::optional<std::uint32_t> rule;
};

// One parsed list entry. "5" has just a lower end and no range flag, "5-" has the flag and a lower
// end, "-5" the flag and an upper end, "5-9" all three.
struct Item {
  bool exclusion = false;
  bool keyword = false;
  std::string name;
  bool range = false;
  std::optional<Value> lower;
  std::optional<Value> upper;  // a single value is the lower end
};

Value read_value(Tokenizer& tokens, const Token& number, bool dotted) {
  Value value{number.number, std::nullopt};
  // In an undotted list the dot stays unread, and the next read_item() throws on it as an unknown
  // item.
  if (!dotted || tokens.Peek().kind != TokenKind::kDot) return value;
  tokens.Next();
  const Token rule = tokens.Next();
  if (rule.kind != TokenKind::kNumber) throw std::invalid_argument("Missing number after dot");
  value.rule = rule.number;
  return value;
}

// The next item, or false at the end of the text.
bool read_item(Tokenizer& tokens, bool dotted, Item& item) {
  // The callers reuse one Item in their loops, so the ends and flags of the previous entry have to
  // go.
  item = Item{};
  Token token = tokens.Next();
  // One comma before an item is skipped, so a trailing comma ends the list normally, while two in
  // a row throw below.
  if (token.kind == TokenKind::kComma) token = tokens.Next();
  if (token.kind == TokenKind::kEnd) return false;
  if (token.kind == TokenKind::kTilde) {
    // The tilde covers this one item; the next starts as an inclusion again.
    item.exclusion = true;
    token = tokens.Next();
  }
  if (token.kind == TokenKind::kName) {
    item.keyword = true;
    item.name = token.name;
    return true;
  }
  if (token.kind == TokenKind::kNumber) {
    item.lower = read_value(tokens, token, dotted);
    if (tokens.Peek().kind != TokenKind::kDash) return true;
    tokens.Next();
  } else if (token.kind != TokenKind::kDash) {
    throw std::invalid_argument("Unknown item type in range option");
  }
  // The dash has been consumed here, whether it followed a number or opened the item.
  item.range = true;
  // Without a number after the dash the upper end stays empty, which makes the range open: "5-,9"
  // is "5-" and then "9".
  if (tokens.Peek().kind == TokenKind::kNumber) item.upper = read_value(tokens, tokens.Next(), dotted);
  return true;
}

// The base helpers know no bounds. A set built without a helper gets a base one, so asking it for
// Text() ends here.
[[noreturn]] void override_this() { internal_error_diag("Override this."); }

}  // namespace

// ---- ClNumberRange ----------------------------------------------------

void ClNumberRange::TyHelper::HandleName(const std::string& name, ClNumberRange& set) {
  // The one keyword the base helper knows; derived helpers pass on names they do not handle
  // themselves.
  if (name == "all") {
    set.SetAll(true);
    return;
  }
  throw std::invalid_argument("Unknown argument '" + name + "'");
}

std::uint32_t ClNumberRange::TyHelper::FirstNumber() const { override_this(); }
std::uint32_t ClNumberRange::TyHelper::LastNumber() const { override_this(); }

// A null helper is replaced by a base one, so the other methods use helper_ without a test.
ClNumberRange::ClNumberRange(std::unique_ptr<TyHelper> helper)
    : helper_(helper != nullptr ? std::move(helper) : std::make_unique<TyHelper>()) {}

// Dropping the exceptions leaves the new default in force for every number.
void ClNumberRange::SetAll(bool enabled) {
  all_mode_ = enabled;
  ranges_.clear();
}

// Works on the exceptions, not on the enabled numbers as such. In all-mode, disabling 5 inserts 5
// as an exception and enabling it again erases it; outside all-mode the two calls swap roles. A
// reversed range such as 9 to 5 changes nothing.
void ClNumberRange::Change(std::uint64_t first, std::uint64_t last, bool enable) {
  if (last < first) return;
  // The set holds the enabled numbers unless all-mode is on.
  if (enable != all_mode_) {
    Insert(first, last);
  } else {
    Erase(first, last);
  }
}

void ClNumberRange::EnableFrom(std::uint32_t n) {
  if (all_mode_) {
    Erase(n, kTop);
    return;
  }
  // Switching the default turns the meaning of the stored ranges around, so those below n are
  // inverted to keep their answers. With 2-3 enabled and n = 6 the ranges become 0-1 and 4-5, now
  // disabled, and 2-3 and 6 upwards are enabled.
  ranges_ = ComplementBelow(n);
  all_mode_ = true;
}

void ClNumberRange::DisableFrom(std::uint32_t n) {
  if (!all_mode_) {
    Erase(n, kTop);
    return;
  }
  // The mirror image of EnableFrom(): the disabled ranges below n become the enabled ones, and n
  // upwards falls to the new default.
  ranges_ = ComplementBelow(n);
  all_mode_ = false;
}

// In all-mode a stored number is a disabled one, so the answer is the exclusive or of the two.
bool ClNumberRange::IsEnabled(std::uint32_t n) const { return all_mode_ != Contains(n); }

// Keeps the ranges disjoint and with a gap between neighbours, which Contains() and Erase() build
// on. Inserting 4-6 into 1-3 and 7-9 steps back to 1-3, takes in both and leaves the single range
// 1-9.
void ClNumberRange::Insert(std::uint64_t first, std::uint64_t last) {
  // Ranges that overlap or touch the new one merge into it.
  auto it = ranges_.upper_bound(first);
  // Adding 1 on the left, rather than subtracting it from first, avoids a wrap when first is 0.
  if (it != ranges_.begin() && std::prev(it)->second + 1 >= first) --it;
  while (it != ranges_.end() && it->first <= last + 1) {
    first = std::min(first, it->first);
    last = std::max(last, it->second);
    it = ranges_.erase(it);
  }
  ranges_.emplace(first, last);
}

// Removes each overlapping range and puts back the parts that stick out. Erasing 4-6 from 1-9
// leaves 1-3 and 7-9.
void ClNumberRange::Erase(std::uint64_t first, std::uint64_t last) {
  auto it = ranges_.upper_bound(first);
  if (it != ranges_.begin() && std::prev(it)->second >= first) --it;
  while (it != ranges_.end() && it->first <= last) {
    // Copied because the erase below ends the life of the map entry.
    const std::uint64_t a = it->first;
    const std::uint64_t b = it->second;
    it = ranges_.erase(it);
    if (a < first) ranges_.emplace(a, first - 1);
    if (b > last) ranges_.emplace(last + 1, b);
  }
}

// The ranges are disjoint, so just the last one that starts at or before n can hold it.
bool ClNumberRange::Contains(std::uint64_t n) const {
  auto it = ranges_.upper_bound(n);
  if (it == ranges_.begin()) return false;
  return std::prev(it)->second >= n;
}

std::map<std::uint64_t, std::uint64_t> ClNumberRange::ComplementBelow(std::uint64_t n) const {
  std::map<std::uint64_t, std::uint64_t> result;
  // The lowest number not yet dealt with; a gap runs from here to the start of the next range.
  std::uint64_t next = 0;
  for (const auto& [first, last] : ranges_) {
    if (first >= n) break;
    if (first > next) result.emplace(next, first - 1);
    next = last + 1;
  }
  // A range that crosses n has moved next beyond it, so no tail is added: with 4-9 and n = 6 the
  // result is 0-3.
  if (next < n) result.emplace(next, n - 1);
  return result;
}

// Changes the set as it stands instead of clearing it first, so several calls add up; the
// "required" keyword relies on this. "1-10,~5" leaves 1-4 and 6-10, while "~5,1-10" leaves all
// ten.
void ClNumberRange::Parse(const std::string& text) {
  Tokenizer tokens(text);
  if (tokens.Peek().kind == TokenKind::kEnd) {
    SetAll(true);
    return;
  }
  Item item;
  while (read_item(tokens, false, item)) {
    const bool e = !item.exclusion;
    if (item.keyword) {
      if (item.exclusion) {
        throw std::invalid_argument("'~' can only be applied to number or range.");
      }
      // The helper may call Parse() on this same set. That call has its own tokenizer, so this
      // loop goes on with its next item.
      helper_->HandleName(item.name, *this);
      continue;
    }
    if (!item.range) {
      Change(item.lower->number, item.lower->number, e);
      continue;
    }
    if (item.lower && item.upper) {
      std::uint32_t last = item.upper->number;
      // A closed range stops at the last number the set knows.
      if (helper_->HasBounds()) last = std::min(last, helper_->LastNumber());
      // With a last number of 100, "90-200" changes 90-100, and "150-200" becomes a reversed range
      // that changes nothing.
      Change(item.lower->number, last, e);
    } else if (item.lower) {
      // An open end is not cut at the last number; it moves the default for everything from here
      // up.
      e ? EnableFrom(item.lower->number) : DisableFrom(item.lower->number);
    } else if (item.upper) {
      Change(0, item.upper->number, e);
    }
  }
}

std::string ClNumberRange::Text() const {
  TextRuns runs;
  const std::uint32_t last = helper_->LastNumber();
  // A 64-bit counter lets the loop end even if the last number is the largest 32-bit one.
  for (std::uint64_t n = helper_->FirstNumber(); n <= last; ++n) {
    if (IsEnabled(static_cast<std::uint32_t>(n))) {
      runs.Add(std::to_string(n));
    } else {
      runs.End();
    }
  }
  return runs.Finish();
}

// ---- ClNumberPairRange --------------------------------------------------

void ClNumberPairRange::TyHelper::HandleName(const std::string& name, ClNumberPairRange& set) {
  if (name == "all") {
    set.SetAll(true);
    return;
  }
  throw std::invalid_argument("Unknown argument '" + name + "'");
}

std::uint32_t ClNumberPairRange::TyHelper::FirstChapter() const { override_this(); }
std::uint32_t ClNumberPairRange::TyHelper::LastChapter() const { override_this(); }
std::uint32_t ClNumberPairRange::TyHelper::FirstRule(std::uint32_t) const { override_this(); }
std::uint32_t ClNumberPairRange::TyHelper::LastRule(std::uint32_t) const { override_this(); }

ClNumberPairRange::ClNumberPairRange(std::unique_ptr<TyHelper> helper)
    : helper_(helper != nullptr ? std::move(helper) : std::make_unique<TyHelper>()) {}

void ClNumberPairRange::SetAll(bool enabled) {
  all_mode_ = enabled;
  chapters_.clear();
}

// Gives a chapter its own set, starting from the current default, so no answer changes until the
// caller alters the returned set. A chapter without an entry follows all_mode_, also when that
// changes later.
ClNumberRange& ClNumberPairRange::Materialise(std::uint32_t chapter) {
  auto it = chapters_.find(chapter);
  if (it != chapters_.end()) return it->second;
  ClNumberRange set;
  set.SetAll(all_mode_);
  return chapters_.emplace(chapter, std::move(set)).first->second;
}

bool ClNumberPairRange::IsEnabled(std::uint32_t chapter, std::uint32_t rule) const {
  auto it = chapters_.find(chapter);
  if (it == chapters_.end()) return all_mode_;
  return it->second.IsEnabled(rule);
}

void ClNumberPairRange::EnableRule(std::uint32_t chapter, std::uint32_t rule) {
  // The early return avoids an entry that would merely repeat the default.
  if (IsEnabled(chapter, rule)) return;
  Materialise(chapter).Enable(rule);
}

void ClNumberPairRange::DisableRule(std::uint32_t chapter, std::uint32_t rule) {
  if (!IsEnabled(chapter, rule)) return;
  Materialise(chapter).Disable(rule);
}

// The same as EnableRule for each rule, done as one change of the set.
void ClNumberPairRange::EnableRules(std::uint32_t chapter, std::uint32_t first, std::uint32_t last) {
  if (last < first) return;
  // A chapter without an entry in all-mode has these rules enabled already.
  if (chapters_.find(chapter) == chapters_.end() && all_mode_) return;
  Materialise(chapter).EnableRange(first, last);
}

void ClNumberPairRange::DisableRules(std::uint32_t chapter, std::uint32_t first,
                                     std::uint32_t last) {
  if (last < first) return;
  if (chapters_.find(chapter) == chapters_.end() && !all_mode_) return;
  Materialise(chapter).DisableRange(first, last);
}

void ClNumberPairRange::EnableChapter(std::uint32_t chapter) {
  if (chapters_.find(chapter) == chapters_.end() && all_mode_) return;
  // The whole chapter is switched through its own default, so rule numbers beyond the helper's
  // last rule are covered too.
  Materialise(chapter).SetAll(true);
}

void ClNumberPairRange::DisableChapter(std::uint32_t chapter) {
  if (chapters_.find(chapter) == chapters_.end() && !all_mode_) return;
  Materialise(chapter).SetAll(false);
}

void ClNumberPairRange::EnableFromRule(std::uint32_t chapter, std::uint32_t rule) {
  // Rules below the given one keep their state, which is why the chapter needs its own set here.
  Materialise(chapter).EnableFrom(rule);
}

void ClNumberPairRange::DisableFromRule(std::uint32_t chapter, std::uint32_t rule) {
  Materialise(chapter).DisableFrom(rule);
}

void ClNumberPairRange::EnableUpToRule(std::uint32_t chapter, std::uint32_t rule) {
  Materialise(chapter).EnableUpTo(rule);
}

void ClNumberPairRange::DisableUpToRule(std::uint32_t chapter, std::uint32_t rule) {
  Materialise(chapter).DisableUpTo(rule);
}

// Limits how many chapter entries the loops below can create. With 21 as the last chapter, a start
// at 4000000000 becomes 22 for FromChapter(), where beyond is 1, so all known chapters still count
// as lying below the start.
std::uint32_t ClNumberPairRange::ClampChapter(std::uint32_t chapter, std::uint32_t beyond) const {
  if (!helper_->HasBounds()) return chapter;
  return std::min(chapter, helper_->LastChapter() + beyond);
}

void ClNumberPairRange::FromChapter(std::uint32_t chapter, bool enable) {
  chapter = ClampChapter(chapter, 1);
  // The chapters below keep their meaning when the default changes.
  for (std::uint32_t c = 0; c < chapter; ++c) Materialise(c);
  all_mode_ = enable;
  // Entries from the start upwards would override the new default, so they are dropped.
  chapters_.erase(chapters_.lower_bound(chapter), chapters_.end());
}

void ClNumberPairRange::UpToChapter(std::uint32_t chapter, bool enable) {
  chapter = ClampChapter(chapter, 0);
  // When the default already says the same, removing the entries is enough; otherwise every
  // chapter up to the limit needs one of its own.
  if (all_mode_ == enable) {
    chapters_.erase(chapters_.begin(), chapters_.upper_bound(chapter));
    return;
  }
  // The 64-bit counter keeps the loop finite when chapter is the largest 32-bit number.
  for (std::uint64_t c = 0; c <= chapter; ++c) {
    enable ? EnableChapter(static_cast<std::uint32_t>(c))
           : DisableChapter(static_cast<std::uint32_t>(c));
  }
}

void ClNumberPairRange::EnableFromChapter(std::uint32_t chapter) { FromChapter(chapter, true); }
void ClNumberPairRange::DisableFromChapter(std::uint32_t chapter) { FromChapter(chapter, false); }
void ClNumberPairRange::EnableUpToChapter(std::uint32_t chapter) { UpToChapter(chapter, true); }
void ClNumberPairRange::DisableUpToChapter(std::uint32_t chapter) { UpToChapter(chapter, false); }

void ClNumberPairRange::Parse(const std::string& text) {
  Tokenizer tokens(text);
  if (tokens.Peek().kind == TokenKind::kEnd) {
    SetAll(true);
    return;
  }
  Item item;
  while (read_item(tokens, true, item)) {
    const bool e = !item.exclusion;
    if (item.keyword) {
      if (item.exclusion) {
        throw std::invalid_argument("'~' can only be applied to value or range.");
      }
      helper_->HandleName(item.name, *this);
      continue;
    }
    if (!item.range) {
      const Value& v = *item.lower;
      if (v.rule) {
        e ? EnableRule(v.number, *v.rule) : DisableRule(v.number, *v.rule);
      } else {
        e ? EnableChapter(v.number) : DisableChapter(v.number);
      }
      continue;
    }
    // Both ends in one chapter, as in "5.2-5.6", have to be handled together: taken one by one,
    // "from 5.2" and "up to 5.6" would cover the entire chapter.
    if (item.lower && item.upper && item.lower->rule && item.upper->rule &&
        item.lower->number == item.upper->number) {
      const std::uint32_t chapter = item.lower->number;
      const std::uint32_t first = *item.lower->rule;
      std::uint32_t last = *item.upper->rule;
      if (last < first) throw std::invalid_argument("Range should be in low to high order");
      // A closed range stops at the chapter's last rule.
      if (helper_->HasBounds() && chapter >= helper_->FirstChapter() &&
          chapter <= helper_->LastChapter()) {
        // The chapter is tested first because LastRule() of the 2004 helper treats an unknown
        // chapter as an internal error.
        last = std::min(last, helper_->LastRule(chapter));
      }
      e ? EnableRules(chapter, first, last) : DisableRules(chapter, first, last);
      continue;
    }
    // Chapters as 64-bit numbers, so c + 1 and c - 1 cannot wrap.
    std::optional<std::uint64_t> lower;
    std::optional<std::uint64_t> upper;
    // The range is taken apart into partial chapters at the ends and whole ones between. "3.2-6.4"
    // changes chapter 3 from rule 2 and chapter 6 up to rule 4, and narrows the whole chapters to
    // 4 and 5.
    if (item.lower) {
      lower = item.lower->number;
      if (item.lower->rule) {
        e ? EnableFromRule(item.lower->number, *item.lower->rule)
          : DisableFromRule(item.lower->number, *item.lower->rule);
        lower = *lower + 1;
      }
    }
    if (item.upper) {
      upper = item.upper->number;
      if (item.upper->rule) {
        e ? EnableUpToRule(item.upper->number, *item.upper->rule)
          : DisableUpToRule(item.upper->number, *item.upper->rule);
        // Below chapter 0 there is no whole chapter left, and subtracting 1 would wrap.
        if (*upper == 0) continue;
        upper = *upper - 1;
      }
    }
    if (lower && upper) {
      std::uint64_t last = *upper;
      // Without this limit a large upper chapter would create an entry for every number on the
      // way.
      if (helper_->HasBounds()) last = std::min<std::uint64_t>(last, helper_->LastChapter());
      for (std::uint64_t c = *lower; c <= last; ++c) {
        e ? EnableChapter(static_cast<std::uint32_t>(c)) : DisableChapter(static_cast<std::uint32_t>(c));
      }
    } else if (lower) {
      // A start with a rule in the highest 32-bit chapter has been raised to 2^32, which must be
      // brought back into range before the cast.
      const auto c = static_cast<std::uint32_t>(std::min<std::uint64_t>(*lower, kTop));
      e ? EnableFromChapter(c) : DisableFromChapter(c);
    } else if (upper) {
      const auto c = static_cast<std::uint32_t>(*upper);
      e ? EnableUpToChapter(c) : DisableUpToChapter(c);
    }
  }
}

std::string ClNumberPairRange::Text() const {
  TextRuns runs;
  for (std::uint32_t c = helper_->FirstChapter(); c <= helper_->LastChapter(); ++c) {
    const std::uint32_t first = helper_->FirstRule(c);
    const std::uint32_t last = helper_->LastRule(c);
    bool whole = true;
    // Stops at the first disabled rule; a chapter with none is written as its bare number.
    for (std::uint32_t r = first; r <= last && whole; ++r) whole = IsEnabled(c, r);
    if (whole) {
      runs.Add(std::to_string(c));
      continue;
    }
    for (std::uint32_t r = first; r <= last; ++r) {
      if (IsEnabled(c, r)) {
        // Runs go on across chapters: chapter 4 whole, then 5.1 and 5.2 but not 5.3, gives
        // "4-5.2", a form that Parse() reads back as the same rules.
        runs.Add(std::to_string(c) + "." + std::to_string(r));
      } else {
        runs.End();
      }
    }
  }
  return runs.Finish();
}

// ---- The MISRA C helpers -------------------------------------------------

void ClMisrac1998Helper::HandleName(const std::string& name, ClNumberRange& set) {
  if (name != "required") {
    TyHelper::HandleName(name, set);
    return;
  }
  // Each string is parsed on top of what the set already holds, so the keyword can stand among
  // other items.
  for (const char* rules : kMisrac1998Required) set.Parse(rules);
}

void ClMisrac2004Helper::HandleName(const std::string& name, ClNumberPairRange& set) {
  if (name != "required") {
    TyHelper::HandleName(name, set);
    return;
  }
  for (const char* rules : kMisrac2004Required) set.Parse(rules);
}

std::uint32_t ClMisrac2004Helper::LastRule(std::uint32_t chapter) const {
  // Keeps the index below within the table, which starts at 0 for chapter 1.
  if (chapter < 1 || chapter > 21) override_this();
  return kMisrac2004RulesPerChapter[chapter - 1];
}

}  // namespace linker
