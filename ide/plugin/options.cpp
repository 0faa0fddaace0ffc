#include "ide/plugin/options.h"

#include <algorithm>

// Stored values that do not fit the option (a check value above 1, a button
// or item the option does not have, an index that the list's versions
// cannot place) come from a damaged or foreign file: they are replaced by
// the first default rather than kept to be read out of range later.

void COHCheckOption::ReadValue(CGuByteStream& stream, int) {
  ReadValueVersion(stream);
  const unsigned char value = stream.ReadUChar();
  value_ = value <= 1 ? value : descriptor_->Default(0);
}

void COHCheckOption::WriteValue(CGuByteStream& stream) const {
  stream.WriteUChar(kValueVersion);
  stream.WriteChar(static_cast<char>(value_));
}

void COHCheckOption::Emit(CStringList& words, ConfigurationContext& context) {
  descriptor_->Behavior().Emit(&value_, descriptor_->Entries(), words, context);
}

void COHRadioOption::ReadValue(CGuByteStream& stream, int) {
  ReadValueVersion(stream);
  const unsigned char value = stream.ReadUChar();
  value_.value = value < descriptor_->States() ? value : descriptor_->Default(0).value;
}

void COHRadioOption::WriteValue(CGuByteStream& stream) const {
  stream.WriteUChar(kValueVersion);
  stream.WriteChar(static_cast<char>(value_.value));
}

bool COHRadioOption::NormalizeValue(ConfigurationContext&) {
  if (value_.IsEnabled(value_.value)) return false;
  auto& enabled = value_.enabled;
  auto first = std::find_if(enabled.begin(), enabled.end(), [](unsigned char e) { return e != 0; });
  if (first == enabled.end()) return false;
  value_.value = static_cast<unsigned char>(first - enabled.begin());
  return true;
}

void COHRadioOption::Emit(CStringList& words, ConfigurationContext& context) {
  descriptor_->Behavior().Emit(&value_, descriptor_->Entries(), words, context);
}

void COHListOption::ReadValue(CGuByteStream& stream, int) {
  ReadValueVersion(stream);
  unsigned index = stream.ReadULong();
  // The all-ones index is "no selection" under every list version.
  if (index != COHListDescriptor::kNoIndex &&
      (!descriptor_->TranslateIndex(index) || index >= descriptor_->Items().size())) {
    index = descriptor_->Default(0).value;
  }
  value_.value = index;
}

void COHListOption::WriteValue(CGuByteStream& stream) const {
  stream.WriteUChar(kValueVersion);
  stream.WriteULong(value_.value);
}

bool COHListOption::NormalizeValue(ConfigurationContext& context) {
  return descriptor_->NormalizeListState(value_, context);
}

void COHListOption::AppendCommandLine(CStringList& words, ConfigurationContext& context) {
  descriptor_->EmitSelected(value_, words, context);
}

void COHListOption::Emit(CStringList& words, ConfigurationContext& context) {
  descriptor_->EmitSelected(value_, words, context);
}

void COHEditOption::ReadValue(CGuByteStream& stream, int) {
  ReadValueVersion(stream);
  CString text;
  ReadStreamString(stream, text);
  value_ = text;
}

void COHEditOption::WriteValue(CGuByteStream& stream) const {
  stream.WriteUChar(kValueVersion);
  stream.WriteString(value_);
}

void COHEditOption::Emit(CStringList& words, ConfigurationContext& context) {
  descriptor_->Behavior().Emit(&value_, descriptor_->Entries(), words, context);
}
