// The value types of the option framework: switch entries, multi-states,
// list items, and the behaviour interface that turns a value into
// command-line words.
#pragma once

#include <cstdint>
#include <vector>

#include "ide/plugin/ked_host_interface.h"

// The words one option state adds to a command line. Mode 0 adds nothing,
// mode 1 one word (first word and value), mode 2 two words (the first word,
// then the second word and the value).
struct SwitchEntry {
  CString first;
  CString second;
  int mode = 0;

  SwitchEntry() = default;
  // One word; no text (null) is the entry that adds nothing.
  SwitchEntry(const char* text) : first(text), mode(text != nullptr ? 1 : 0) {}
  SwitchEntry(const char* first_word, const char* second_word, int entry_mode)
      : first(first_word), second(second_word), mode(entry_mode) {}
};

// The value argument wherever an option contributes no text of its own.
const CString& EmptySwitchValue();

// Appends the entry's words for the value (see SwitchEntry).
void AppendSwitchArguments(const SwitchEntry& entry, CStringList& words, const CString& value);

namespace COHConf {

// The value of a radio group (selected button) or a combo box (selected item
// index), with one enabled byte per button or item.
template <class T>
struct MultiState {
  T value{};
  std::vector<unsigned char> enabled;

  MultiState() = default;
  MultiState(std::size_t count, T selected) : value(selected), enabled(count, 1) {}
  bool IsEnabled(std::size_t index) const { return index < enabled.size() && enabled[index] != 0; }
  friend bool operator==(const MultiState& a, const MultiState& b) {
    return a.value == b.value && a.enabled == b.enabled;
  }
};

// Decides, for one option in a configuration, whether it is enabled, whether
// a typed value is acceptable, how the value adapts to the configuration and
// which words it adds to a command line.
template <class T>
class behavior {
 public:
  virtual ~behavior() = default;
  virtual bool IsEnabled(ConfigurationContext& context) { return true; }
  virtual bool Validate(const T& value, ConfigurationContext& context, CString& message) { return true; }
  virtual void Emit(const T* value, const SwitchEntry* entries, CStringList& words,
                    ConfigurationContext& context) = 0;
  // True when it changed the value.
  virtual bool Adjust(T& value, ConfigurationContext& context) { return false; }
  // True when it set the value itself (the declared default is then not used).
  virtual bool AdjustOnReset(T& value, ConfigurationContext& context) { return false; }
};

}  // namespace COHConf

// One item of a combo-box option.
struct ListItem {
  static constexpr std::int32_t kNoId = -1;

  CString text;
  SwitchEntry entry;
  // Names the item whatever its position; kNoId for none.
  std::int32_t id = kNoId;
  // 1 while the item belongs to the list; 0 keeps a withdrawn item in the
  // table so that indices stored by older list versions still count it.
  std::int32_t present = 1;
  // One byte per earlier list version: nonzero when the item was in it.
  // Versions past the end are answered by present.
  std::vector<unsigned char> existedIn;

  ListItem(const char* item_text, SwitchEntry item_entry, std::int32_t item_id = kNoId)
      : text(item_text), entry(std::move(item_entry)), id(item_id) {}
  // An item first listed in list version new_in_version.
  static ListItem AddedIn(int new_in_version, const char* item_text, SwitchEntry item_entry,
                          std::int32_t item_id = kNoId) {
    ListItem item(item_text, std::move(item_entry), item_id);
    item.existedIn.assign(static_cast<std::size_t>(new_in_version), 0);
    return item;
  }
  bool ExistedIn(std::uint32_t version) const {
    return version < existedIn.size() ? existedIn[version] != 0 : present != 0;
  }
};
