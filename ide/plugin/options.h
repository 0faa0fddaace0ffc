// Option objects: the value of one option in one configuration. Each holds
// its descriptor (not owned) and its value; the behaviour is the
// descriptor's.
#pragma once

#include "ide/plugin/descriptors.h"

// The operations every kind shares, over descriptor D and value type T.
template <class D, class T>
class optionBase3 : public COHOption {
 public:
  optionBase3(const D* descriptor, T value) : descriptor_(descriptor), value_(std::move(value)) {}

  COHOptionDescriptor* GetDescriptor() const override { return const_cast<D*>(descriptor_); }
  bool AssignTo(COHOption& other) const override {
    auto* target = dynamic_cast<optionBase3*>(&other);
    if (target == nullptr || target->value_ == value_) return false;
    target->value_ = value_;
    return true;
  }
  void SetToDefault(int which) override { value_ = descriptor_->Default(which); }
  void Normalize(ConfigurationContext& context) override {
    bool changed = descriptor_->Behavior().Adjust(value_, context);
    if (NormalizeValue(context)) changed = true;
    if (changed) context.StoreOption(this);
  }
  void ResetToDefault(ConfigurationContext& context, int which) override {
    if (descriptor_->Behavior().AdjustOnReset(value_, context)) {
      context.StoreOption(this);
      return;
    }
    SetToDefault(which);
  }
  void AppendCommandLine(CStringList& words, ConfigurationContext& context) override {
    if (descriptor_->Behavior().IsEnabled(context)) Emit(words, context);
  }
  void Write(CGuByteStream& stream, OptionNumbering& numbering) const override {
    stream.WriteShort(numbering.NumberOf(descriptor_));
    WriteValue(stream);
  }
  // The value record: the version byte 1, then the kind's value.
  virtual void WriteValue(CGuByteStream& stream) const = 0;

  const D& Descriptor() const { return *descriptor_; }
  const T& Value() const { return value_; }
  T& Value() { return value_; }

 protected:
  static constexpr unsigned char kValueVersion = 1;
  // Reads and checks the version byte of a value record.
  static void ReadValueVersion(CGuByteStream& stream);
  // The kind's own part of Normalize; true when it changed the value.
  virtual bool NormalizeValue(ConfigurationContext& context) { return false; }
  // The kind's words, asked only while the behaviour says it is enabled.
  virtual void Emit(CStringList& words, ConfigurationContext& context) = 0;

  const D* descriptor_;
  T value_;
};

template <class D, class T>
void optionBase3<D, T>::ReadValueVersion(CGuByteStream& stream) {
  if (stream.ReadChar() != static_cast<char>(kValueVersion)) {
    throw CGiMessageException("Read option: cannot read versions other than 1");
  }
}

class KED_SHARED COHCheckOption : public optionBase3<COHCheckDescriptor, unsigned char> {
 public:
  using optionBase3::optionBase3;
  COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) override;
  COHOption* Clone() const override { return new COHCheckOption(*this); }
  void ReadValue(CGuByteStream& stream, int unused) override;
  void WriteValue(CGuByteStream& stream) const override;

 protected:
  void Emit(CStringList& words, ConfigurationContext& context) override;
};

class KED_SHARED COHRadioOption : public optionBase3<COHRadioDescriptor, COHRadioDescriptor::State> {
 public:
  using optionBase3::optionBase3;
  COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) override;
  COHOption* Clone() const override { return new COHRadioOption(*this); }
  void ReadValue(CGuByteStream& stream, int unused) override;
  void WriteValue(CGuByteStream& stream) const override;

 protected:
  bool NormalizeValue(ConfigurationContext& context) override;
  void Emit(CStringList& words, ConfigurationContext& context) override;
};

class KED_SHARED COHListOption : public optionBase3<COHListDescriptor, COHListDescriptor::State> {
 public:
  using optionBase3::optionBase3;
  COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) override;
  COHOption* Clone() const override { return new COHListOption(*this); }
  // The list's descriptor decides both whether and which words.
  void AppendCommandLine(CStringList& words, ConfigurationContext& context) override;
  void ReadValue(CGuByteStream& stream, int unused) override;
  void WriteValue(CGuByteStream& stream) const override;

 protected:
  bool NormalizeValue(ConfigurationContext& context) override;
  void Emit(CStringList& words, ConfigurationContext& context) override;
};

class KED_SHARED COHEditOption : public optionBase3<COHEditDescriptor, CString> {
 public:
  using optionBase3::optionBase3;
  COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) override;
  COHOption* Clone() const override { return new COHEditOption(*this); }
  void ReadValue(CGuByteStream& stream, int unused) override;
  void WriteValue(CGuByteStream& stream) const override;

 protected:
  void Emit(CStringList& words, ConfigurationContext& context) override;
};

// An edit option shown with a browse button; its value and records are the
// edit option's.
class KED_SHARED COHEditBOption : public COHEditOption {
 public:
  using COHEditOption::COHEditOption;
  COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) override;
  COHOption* Clone() const override { return new COHEditBOption(*this); }
  const COHEditBDescriptor& BrowseDescriptor() const {
    return static_cast<const COHEditBDescriptor&>(*descriptor_);
  }
};
