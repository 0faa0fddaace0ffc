/*
 * Implements the descriptors that describe options, create them with a default value, and read and
 * write their own version data. The shared base writes one format byte; lists add a version
 * number, since their stored selections are indices that shift when items come and go. For lists
 * the order is construction, SetupItems, then Read, after which TranslateIndex maps an index from
 * the file to the present list. NormalizeListState then moves a selection off disabled items, and
 * EmitSelected passes the chosen item's switch to the behaviour.
 */
#include "ide/plugin/descriptors.h"

#include <algorithm>

#include "ide/plugin/options.h"

namespace {

// Read accepts exactly this value, so raising it makes files written with the former value fail
// unless CheckFormatVersion is extended as well.
constexpr unsigned char kDescriptorFormat = 1;

std::vector<SwitchEntry> entries_of(const SwitchEntry* entries, int count) {
  // A null array or a count of zero or less gives no entries, so the pointer arithmetic below
  // never sees a negative count.
  if (entries == nullptr || count <= 0) return {};
  return std::vector<SwitchEntry>(entries, entries + count);
}

}  // namespace

COHOptionDescriptorBase::COHOptionDescriptorBase(const char* key, int overridable, int id_count, const int* ids)
    : key_(key), overridable_(overridable) {
  if (ids != nullptr && id_count > 0) ids_.assign(ids, ids + id_count);
}

COHOptionDescriptorBase::~COHOptionDescriptorBase() = default;

bool COHOptionDescriptorBase::OwnsControl(int control_id) const { return FindControl(control_id) >= 0; }

// Returns the position in the declared ids, not the id, so the order of the id arrays in the
// declarations carries meaning. If an id occurs twice, the first position is returned.
int COHOptionDescriptorBase::FindControl(int control_id) const {
  auto found = std::find(ids_.begin(), ids_.end(), control_id);
  return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

void COHOptionDescriptorBase::Write(CGuByteStream& stream) const { stream.WriteUChar(kDescriptorFormat); }

void COHOptionDescriptorBase::Read(CGuByteStream& stream, int present) {
  CheckFormatVersion(stream, present, kDescriptorFormat);
}

void COHOptionDescriptorBase::CheckFormatVersion(CGuByteStream& stream, int present, int expected) const {
  // Nothing is consumed from the stream in this case, so the caller's read position stays where it
  // was.
  if (present == 0) return;
  unsigned char version = 0;
  stream >> version;
  // Demands equality, so older versions are refused as well as newer ones. In the message the byte
  // is shown as signed: 255 appears as -1.
  if (version == expected) return;
  CString message;
  message.Format("Should not happen: Unsupported option descriptor format version %d for '%s'",
                 static_cast<int>(static_cast<signed char>(version)), key_.GetString());
  throw CGiMessageException(message);
}

// ---------------------------------------------------------------- kinds

COHCheckDescriptor::COHCheckDescriptor(const char* key, int overridable, int id_count, const int* ids,
                                       SwitchEntry unchecked, SwitchEntry checked, unsigned char first,
                                       unsigned char second, COHConf::behavior<unsigned char>* owned_behavior)
    : COHOptionDescriptorBase3(key, overridable, id_count, ids, {std::move(unchecked), std::move(checked)},
                               first, second, owned_behavior) {}

// Every CreateOption follows this pattern: the new option refers to this descriptor and starts
// with the default that the argument selects.
COHOption* COHCheckDescriptor::CreateOption(int which) const { return new COHCheckOption(this, Default(which)); }

COHEditDescriptor::COHEditDescriptor(const char* key, int overridable, int id_count, const int* ids,
                                     SwitchEntry entry, const char* first, const char* second,
                                     COHConf::behavior<CString>* owned_behavior)
    : COHOptionDescriptorBase3(key, overridable, id_count, ids, {std::move(entry)}, CString(first),
                               CString(second), owned_behavior) {}

COHOption* COHEditDescriptor::CreateOption(int which) const { return new COHEditOption(this, Default(which)); }

void COHEditDescriptor::SetTextFromDefault(int which, const CString& prefix, COHOption& option) const {
  // Replaces the whole text rather than adding to it. An option of another kind is left unchanged,
  // without an error.
  if (auto* edit = dynamic_cast<COHEditOption*>(&option)) edit->Value() = prefix + Default(which);
}

void COHEditDescriptor::GetText(COHOption& option, CString& out) const {
  // For an option of another kind, out keeps its former content, so callers should give it a
  // meaningful value beforehand.
  if (auto* edit = dynamic_cast<COHEditOption*>(&option)) out = edit->Value();
}

COHEditBDescriptor::COHEditBDescriptor(const char* key, int overridable, int id_count, const int* ids,
                                       SwitchEntry entry, const char* first, const char* second, Browse browse,
                                       COHConf::behavior<CString>* owned_behavior)
    : COHEditDescriptor(key, overridable, id_count, ids, std::move(entry), first, second, owned_behavior),
      browse_(std::move(browse)) {}

COHOption* COHEditBDescriptor::CreateOption(int which) const { return new COHEditBOption(this, Default(which)); }

// Negative counts are clamped to 0 before the conversion to size_t, where -1 would become an
// enormous size. Both defaults have one enabled flag per state.
COHRadioDescriptor::COHRadioDescriptor(const char* key, int overridable, int states, int id_count,
                                       const int* ids, const SwitchEntry* entries, unsigned char first,
                                       unsigned char second, COHConf::behavior<State>* owned_behavior)
    : COHOptionDescriptorBase3(key, overridable, id_count, ids, entries_of(entries, states),
                               State(static_cast<std::size_t>(std::max(states, 0)), first),
                               State(static_cast<std::size_t>(std::max(states, 0)), second), owned_behavior),
      states_(std::max(states, 0)) {}

COHOption* COHRadioDescriptor::CreateOption(int which) const { return new COHRadioOption(this, Default(which)); }

// ---------------------------------------------------------------- lists

COHListDescriptor::COHListDescriptor(const char* key, int overridable, int id_count, const int* ids,
                                     int item_count, const ListItem* items,
                                     COHConf::behavior<State>* owned_behavior)
    : COHOptionDescriptorBase3(key, overridable, id_count, ids, {},
                               State(static_cast<std::size_t>(std::max(item_count, 0)), 0),
                               State(static_cast<std::size_t>(std::max(item_count, 0)), 0), owned_behavior) {
  // Runs only after the base class has been built, which is why the item count is clamped there as
  // well: a negative count must get this far to be reported.
  if (items == nullptr || item_count <= 0) {
    throw CGiMessageException(CString("Should not happen: list option '") + key + "' has no items");
  }
  items_.assign(items, items + item_count);
}

COHOption* COHListDescriptor::CreateOption(int which) const { return new COHListOption(this, Default(which)); }

void COHListDescriptor::Write(CGuByteStream& stream) const {
  // The base's format byte goes first and the list version second; Read relies on the same order.
  COHOptionDescriptorBase::Write(stream);
  stream.WriteUInt(current_version_);
}

void COHListDescriptor::Read(CGuByteStream& stream, int present) {
  // Without stored descriptor data the file counts as list version 0, so TranslateIndex considers
  // only the items that existed then.
  if (present == 0) {
    file_version_ = 0;
    return;
  }
  COHOptionDescriptorBase::Read(stream, present);
  const std::uint32_t version = stream.ReadUInt();
  file_version_ = version;
  // Older and equal versions are accepted, because TranslateIndex can map their indices. With
  // current version 2, a file of version 1 is read and one of version 3 is refused, as its items
  // are unknown here.
  if (version <= current_version_) return;
  CString diagnostics;
  diagnostics.Format("Unsupported version %lu of list option descriptor '%s'", static_cast<unsigned long>(version),
                     GetKey().GetString());
  ThrowFileFormatError(diagnostics);
}

// Derives the list's version and the id lookup from the items, then resolves the defaults. The
// version is the length of the longest existedIn, so lengthening one of these raises the version
// that Write stores.
void COHListDescriptor::SetupItems(std::int32_t first_id, std::int32_t second_id) {
  current_version_ = 0;
  std::int32_t highest = -1;
  for (const ListItem& item : items_) {
    current_version_ = std::max(current_version_, static_cast<std::uint32_t>(item.existedIn.size()));
    highest = std::max(highest, item.id);
  }
  // Starting from -1 gives an empty map if no item has an id. Ids 0 and 2 give three slots, filled
  // as 0, -1, 1, where -1 marks an unused id. If two items share an id, the later one wins.
  id_map_.assign(static_cast<std::size_t>(highest + 1), -1);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id >= 0) id_map_[static_cast<std::size_t>(items_[i].id)] = static_cast<std::int32_t>(i);
  // Until a stored list version is read, indices need no translation.
  file_version_ = current_version_;
  // Needs the finished map. An id that no item has yields -1, which becomes the all-ones index and
  // so lies off the list.
  if (first_id != ListItem::kNoId) first_.value = static_cast<unsigned>(IndexOfId(first_id));
  if (second_id != ListItem::kNoId) second_.value = static_cast<unsigned>(IndexOfId(second_id));
}

bool COHListDescriptor::TranslateIndex(unsigned& index) const {
  // Equal versions mean equal indices, and the marker for no selection has no counterpart to look
  // up.
  if (file_version_ == current_version_ || index == kNoIndex) return true;
  unsigned counted = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].ExistedIn(file_version_)) continue;
    // Counts only the items the file's version knew. If the second of three items is newer than
    // the file, stored index 1 means the second known item and becomes 2. An index beyond the
    // known items returns false and stays unchanged.
    if (++counted == index + 1) {
      index = static_cast<unsigned>(i);
      return true;
    }
  }
  return false;
}

std::int32_t COHListDescriptor::ItemId(unsigned index) const {
  return index < items_.size() ? items_[index].id : ListItem::kNoId;
}

std::int32_t COHListDescriptor::IndexOfId(std::int32_t id) const {
  // The sign test comes first, since a negative id converted to size_t would turn into a huge
  // number.
  if (id < 0 || static_cast<std::size_t>(id) >= id_map_.size()) return -1;
  return id_map_[static_cast<std::size_t>(id)];
}

bool COHListDescriptor::NormalizeListState(State& state, ConfigurationContext&) const {
  bool changed = false;
  // A state may hold a different number of flags than there are items, so the loop stops at the
  // shorter of the two.
  const std::size_t count = std::min(state.enabled.size(), items_.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Flags are only ever cleared here, so an item that a behaviour has disabled stays disabled.
    if (items_[i].present == 0 && state.enabled[i] != 0) {
      state.enabled[i] = 0;
      changed = true;
    }
  }
  // A selection off the list (the all-ones index too) counts as disabled.
  if (!state.IsEnabled(state.value)) {
    // Falls back to the first enabled item: with flags 0, 1, 1 and selection 0, the selection
    // becomes 1. If nothing is enabled, the selection stays as it is and is not reported as a
    // change.
    auto first = std::find_if(state.enabled.begin(), state.enabled.end(), [](unsigned char e) { return e != 0; });
    if (first != state.enabled.end()) {
      state.value = static_cast<unsigned>(first - state.enabled.begin());
      changed = true;
    }
  }
  return changed;
}

void COHListDescriptor::EmitSelected(const State& state, CStringList& words, ConfigurationContext& context) const {
  if (!Behavior().IsEnabled(context)) return;
  // A selection off the list passes a null entry, which the default list behaviour answers by
  // emitting nothing. Other list behaviours must be ready for null too.
  const SwitchEntry* entry = state.value < items_.size() ? &items_[state.value].entry : nullptr;
  Behavior().Emit(&state, entry, words, context);
}

// Always throws, so code after a call is not reached; Read relies on this to reject a newer list
// version.
void ThrowFileFormatError(const CString& diagnostics) {
  throw CGiMessageException(CString("The format of this file is not supported by this version of the orvane.") +
                            "  It appears to have been written by a newer version of the orvane." +
                            "\n\nDiagnostics: '" + diagnostics + "'.");
}
