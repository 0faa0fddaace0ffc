// Sets of MISRA C rule numbers as "--misrac1998" and "--misrac2004" give
// them: lists of numbers and ranges with "~" for exclusion and keywords
// such as "all". ClNumberRange holds plain numbers (the 1998 rules);
// ClNumberPairRange holds chapter.rule pairs (the 2004 rules). A helper per
// set supplies its bounds and the meaning of its keywords.
//
// Parse throws std::invalid_argument with the text to report.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace linker {

class ClNumberRange {
 public:
  class TyHelper {
   public:
    virtual ~TyHelper() = default;
    // "all" enables everything; any other name is an invalid argument.
    virtual void HandleName(const std::string& name, ClNumberRange& set);
    // The bounds that Text() walks; the base has none (internal error).
    virtual std::uint32_t FirstNumber() const;
    virtual std::uint32_t LastNumber() const;
    // True when the helper has bounds (closed ranges stop at the last).
    virtual bool HasBounds() const { return false; }
  };

  explicit ClNumberRange(std::unique_ptr<TyHelper> helper = nullptr);
  ClNumberRange(ClNumberRange&&) = default;
  ClNumberRange& operator=(ClNumberRange&&) = default;

  void Enable(std::uint32_t n) { Change(n, n, true); }
  void Disable(std::uint32_t n) { Change(n, n, false); }
  // Every number from n upward.
  void EnableFrom(std::uint32_t n);
  void DisableFrom(std::uint32_t n);
  // Every number from 0 to n.
  void EnableUpTo(std::uint32_t n) { Change(0, n, true); }
  void DisableUpTo(std::uint32_t n) { Change(0, n, false); }
  // Every number from first to last (nothing when last is below first).
  void EnableRange(std::uint32_t first, std::uint32_t last) { Change(first, last, true); }
  void DisableRange(std::uint32_t first, std::uint32_t last) { Change(first, last, false); }
  // Everything enabled (or nothing), with an empty set.
  void SetAll(bool enabled);

  bool IsEnabled(std::uint32_t n) const;
  bool AllMode() const { return all_mode_; }
  TyHelper& Helper() const { return *helper_; }

  void Parse(const std::string& text);
  // The enabled numbers from FirstNumber to LastNumber as runs: "1-4 10-127".
  std::string Text() const;

 private:
  void Change(std::uint64_t first, std::uint64_t last, bool enable);
  // The set as ranges {first -> last}, merged.
  void Insert(std::uint64_t first, std::uint64_t last);
  void Erase(std::uint64_t first, std::uint64_t last);
  bool Contains(std::uint64_t n) const;
  // The numbers below n that the set does not hold.
  std::map<std::uint64_t, std::uint64_t> ComplementBelow(std::uint64_t n) const;

  // Off: the set holds the enabled numbers; on: the disabled ones.
  bool all_mode_ = false;
  std::unique_ptr<TyHelper> helper_;
  std::map<std::uint64_t, std::uint64_t> ranges_;
};

class ClNumberPairRange {
 public:
  class TyHelper {
   public:
    virtual ~TyHelper() = default;
    virtual void HandleName(const std::string& name, ClNumberPairRange& set);
    virtual std::uint32_t FirstChapter() const;
    virtual std::uint32_t LastChapter() const;
    virtual std::uint32_t FirstRule(std::uint32_t chapter) const;
    virtual std::uint32_t LastRule(std::uint32_t chapter) const;
    virtual bool HasBounds() const { return false; }
  };

  explicit ClNumberPairRange(std::unique_ptr<TyHelper> helper = nullptr);

  void EnableRule(std::uint32_t chapter, std::uint32_t rule);
  void DisableRule(std::uint32_t chapter, std::uint32_t rule);
  // EnableRule or DisableRule for each rule from first to last.
  void EnableRules(std::uint32_t chapter, std::uint32_t first, std::uint32_t last);
  void DisableRules(std::uint32_t chapter, std::uint32_t first, std::uint32_t last);
  void EnableChapter(std::uint32_t chapter);
  void DisableChapter(std::uint32_t chapter);
  void EnableFromRule(std::uint32_t chapter, std::uint32_t rule);
  void DisableFromRule(std::uint32_t chapter, std::uint32_t rule);
  void EnableUpToRule(std::uint32_t chapter, std::uint32_t rule);
  void DisableUpToRule(std::uint32_t chapter, std::uint32_t rule);
  void EnableFromChapter(std::uint32_t chapter);
  void DisableFromChapter(std::uint32_t chapter);
  void EnableUpToChapter(std::uint32_t chapter);
  void DisableUpToChapter(std::uint32_t chapter);
  void SetAll(bool enabled);

  bool IsEnabled(std::uint32_t chapter, std::uint32_t rule) const;
  TyHelper& Helper() const { return *helper_; }

  void Parse(const std::string& text);
  // Whole chapters by number, other rules as chapter.rule, in runs.
  std::string Text() const;

 private:
  ClNumberRange& Materialise(std::uint32_t chapter);
  void FromChapter(std::uint32_t chapter, bool enable);
  void UpToChapter(std::uint32_t chapter, bool enable);
  // A chapter bound beyond the helper's chapters means the same as the
  // first chapter after them.
  std::uint32_t ClampChapter(std::uint32_t chapter, std::uint32_t beyond) const;

  bool all_mode_ = false;
  std::unique_ptr<TyHelper> helper_;
  std::map<std::uint32_t, ClNumberRange> chapters_;
};

// The rule sets of "--misrac1998" (rules 1 to 127) and "--misrac2004"
// (21 chapters), with "required" for the required rules.
class ClMisrac1998Helper : public ClNumberRange::TyHelper {
 public:
  void HandleName(const std::string& name, ClNumberRange& set) override;
  std::uint32_t FirstNumber() const override { return 1; }
  std::uint32_t LastNumber() const override { return 127; }
  bool HasBounds() const override { return true; }
};

class ClMisrac2004Helper : public ClNumberPairRange::TyHelper {
 public:
  void HandleName(const std::string& name, ClNumberPairRange& set) override;
  std::uint32_t FirstChapter() const override { return 1; }
  std::uint32_t LastChapter() const override { return 21; }
  std::uint32_t FirstRule(std::uint32_t) const override { return 1; }
  std::uint32_t LastRule(std::uint32_t chapter) const override;
  bool HasBounds() const override { return true; }
};

}  // namespace linker
