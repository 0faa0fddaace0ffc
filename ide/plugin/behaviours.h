// Reusable behaviours (multi-line texts, paths, conditions) and the
// validation helpers of typed-in numbers.
#pragma once

#include "ide/plugin/declarations.h"

namespace util {

// Each non-blank line of a multi-line text (lines end with CR LF) becomes
// one use of the switch entry: -D with "A=1" and "B" gives -DA=1 and -DB.
class prefixedLinesBehavior : public COHConf::Edit::defaultBehavior {
 public:
  void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
            ConfigurationContext& context) override;

 protected:
  virtual CString Line(const CString& line) const { return line; }
};

// As prefixedLinesBehavior, each line ending in a backslash.
class pathLinesBehavior : public prefixedLinesBehavior {
 protected:
  CString Line(const CString& line) const override;
};

// A check box whose switch takes a directory: the text of an edit option,
// ended by a backslash and combined with the configuration's base directory.
class pathBehavior : public COHConf::Check::defaultBehavior {
 public:
  explicit pathBehavior(const COHConf::Edit* directory) : directory_(directory) {}
  void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
            ConfigurationContext& context) override;

 private:
  const COHConf::Edit* directory_;
};

// K's default behaviour, enabled only while a check box is checked.
template <class K>
class ifChecked : public K::defaultBehavior {
 public:
  explicit ifChecked(const COHConf::Check* check) : check_(check) {}
  bool IsEnabled(ConfigurationContext& context) override { return check_->ValueIn(context) != 0; }

 private:
  const COHConf::Check* check_;
};

// K's default behaviour, enabled only while the predicate holds.
template <class K>
class ifPred : public K::defaultBehavior {
 public:
  using Predicate = bool (*)(ConfigurationContext&);
  explicit ifPred(Predicate predicate) : predicate_(predicate) {}
  bool IsEnabled(ConfigurationContext& context) override { return predicate_(context); }

 private:
  Predicate predicate_;
};

// An edit option enabled while the predicate holds, whose text must be a
// whole number between the two bounds (see ValidateIntegerRange).
class integerRangeBehavior : public ifPred<COHConf::Edit> {
 public:
  integerRangeBehavior(Predicate predicate, std::int32_t minimum, std::int32_t maximum)
      : ifPred(predicate), minimum_(minimum), maximum_(maximum) {}
  bool Validate(const CString& value, ConfigurationContext& context, CString& message) override;

 private:
  std::int32_t minimum_;
  std::int32_t maximum_;
};

// The lines of a multi-line edit text that carry something, as written.
std::vector<CString> NonBlankLines(const CString& text);

}  // namespace util

// Accepts a whole number (decimal, 0x hexadecimal, 0 octal) whose 32-bit
// value lies in [minimum, maximum] as signed numbers; otherwise sets the
// message and answers false.
bool ValidateIntegerRange(const CString& text, std::int32_t minimum, std::int32_t maximum, CString& message);
// The same conversion without checks: 0 for a text without a number.
std::uint32_t ParseOptionNumber(const CString& text);
// Whether the whole text converts, at least one character of it, without a
// range error (a magnitude above 0xFFFFFFFF).
bool IsOptionNumber(const CString& text);
bool AcceptAnyValue(const CString& text, CString& message);
