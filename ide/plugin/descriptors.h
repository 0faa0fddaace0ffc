// Option descriptors: one per declared option, shared by every
// configuration. A descriptor knows the option's key, its dialog controls,
// its two defaults, its switch entries and its behaviour (which it owns), and
// makes the per-configuration option objects.
#pragma once

#include <memory>
#include <vector>

#include "ide/plugin/option_values.h"

class KED_SHARED COHOptionDescriptorBase : public virtual COHOptionDescriptor {
 public:
  COHOptionDescriptorBase(const char* key, int overridable, int id_count, const int* ids);
  ~COHOptionDescriptorBase() override;

  const CString& GetKey() const override { return key_; }
  int IsOverridable() const override { return overridable_; }
  bool OwnsControl(int control_id) const override;
  void Write(CGuByteStream& stream) const override;
  void Read(CGuByteStream& stream, int present) override;
  COHOption* CreateSecondOption() const override { return CreateOption(1); }
  // Reads the format byte when present is nonzero; any byte but expected
  // raises CGiMessageException.
  virtual void CheckFormatVersion(CGuByteStream& stream, int present, int expected) const;

  const std::vector<int>& ControlIds() const { return ids_; }
  // The position of the id among the control ids, or -1.
  int FindControl(int control_id) const;

 private:
  CString key_;
  int overridable_;
  std::vector<int> ids_;
};

// The typed part: switch entries, the two defaults and the behaviour.
template <class T>
class COHOptionDescriptorBase3 : public COHOptionDescriptorBase {
 public:
  COHOptionDescriptorBase3(const char* key, int overridable, int id_count, const int* ids,
                           std::vector<SwitchEntry> entries, T first, T second,
                           COHConf::behavior<T>* owned_behavior)
      : COHOptionDescriptorBase(key, overridable, id_count, ids),
        entries_(std::move(entries)),
        first_(std::move(first)),
        second_(std::move(second)),
        behavior_(owned_behavior) {}

  const T& Default(int which) const { return which == 0 ? first_ : second_; }
  COHConf::behavior<T>& Behavior() const { return *behavior_; }
  // The switch entries, or null when the declaration gave none.
  const SwitchEntry* Entries() const { return entries_.empty() ? nullptr : entries_.data(); }

 protected:
  std::vector<SwitchEntry> entries_;
  T first_;
  T second_;
  std::unique_ptr<COHConf::behavior<T>> behavior_;
};

// A check box: entry 0 for unchecked, entry 1 for checked.
class KED_SHARED COHCheckDescriptor : public COHOptionDescriptorBase3<unsigned char> {
 public:
  COHCheckDescriptor(const char* key, int overridable, int id_count, const int* ids, SwitchEntry unchecked,
                     SwitchEntry checked, unsigned char first, unsigned char second,
                     COHConf::behavior<unsigned char>* owned_behavior);
  COHOption* CreateOption(int which) const override;
};

// A one-line or multi-line edit field with one switch entry.
class KED_SHARED COHEditDescriptor : public COHOptionDescriptorBase3<CString>, public COHEditDescriptorA {
 public:
  COHEditDescriptor(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry,
                    const char* first, const char* second, COHConf::behavior<CString>* owned_behavior);
  COHOption* CreateOption(int which) const override;
  void SetTextFromDefault(int which, const CString& prefix, COHOption& option) const override;
  void GetText(COHOption& option, CString& out) const override;
};

// An edit field with a browse button and the file dialog's settings.
class KED_SHARED COHEditBDescriptor : public COHEditDescriptor {
 public:
  struct Browse {
    int open_dialog = 1;
    CString extension;
    int flags = 0;
    CString filter;
  };
  COHEditBDescriptor(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry,
                     const char* first, const char* second, Browse browse,
                     COHConf::behavior<CString>* owned_behavior);
  COHOption* CreateOption(int which) const override;
  const Browse& BrowseSettings() const { return browse_; }

 private:
  Browse browse_;
};

class KED_SHARED COHRadioDescriptor : public COHOptionDescriptorBase3<COHConf::MultiState<unsigned char>> {
 public:
  using State = COHConf::MultiState<unsigned char>;
  COHRadioDescriptor(const char* key, int overridable, int states, int id_count, const int* ids,
                     const SwitchEntry* entries, unsigned char first, unsigned char second,
                     COHConf::behavior<State>* owned_behavior);
  COHOption* CreateOption(int which) const override;
  int States() const { return states_; }

 private:
  int states_;
};

class KED_SHARED COHListDescriptor : public COHOptionDescriptorBase3<COHConf::MultiState<unsigned int>> {
 public:
  using State = COHConf::MultiState<unsigned int>;
  static constexpr unsigned kNoIndex = 0xFFFFFFFFu;

  // Refuses (CGiMessageException) a list without items.
  COHListDescriptor(const char* key, int overridable, int id_count, const int* ids, int item_count,
                    const ListItem* items, COHConf::behavior<State>* owned_behavior);
  COHOption* CreateOption(int which) const override;
  void Write(CGuByteStream& stream) const override;
  void Read(CGuByteStream& stream, int present) override;

  // Builds the id map and the list version, and sets the defaults' items.
  void SetupItems(std::int32_t first_id, std::int32_t second_id);
  // Maps an index written under the file list version to the current items;
  // false when that version had fewer items than the index asks for.
  bool TranslateIndex(unsigned& index) const;
  std::int32_t ItemId(unsigned index) const;
  std::int32_t IndexOfId(std::int32_t id) const;
  bool NormalizeListState(State& state, ConfigurationContext& context) const;
  void EmitSelected(const State& state, CStringList& words, ConfigurationContext& context) const;

  const std::vector<ListItem>& Items() const { return items_; }
  std::uint32_t CurrentListVersion() const { return current_version_; }
  std::uint32_t FileListVersion() const { return file_version_; }

 private:
  std::vector<ListItem> items_;
  std::vector<std::int32_t> id_map_;
  std::uint32_t current_version_ = 0;
  std::uint32_t file_version_ = 0;
};

// Throws the message for a settings file from a newer writer.
[[noreturn]] void ThrowFileFormatError(const CString& diagnostics);
