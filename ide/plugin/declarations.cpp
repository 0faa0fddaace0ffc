/*
 * Turns the short constructor calls of the option sets into descriptors, and supplies the default
 * way each kind of option becomes command-line words. Each constructor first replaces a null
 * behaviour with a new default one, then builds the descriptor that the declaration keeps and
 * later deletes. Ids and switch entries are copied into the descriptor, so callers may pass
 * temporaries. Lists need a second step after construction, which resolves their default ids to
 * indices.
 */
#include "ide/plugin/declarations.h"

namespace COHConf {

void Check::defaultBehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                  ConfigurationContext&) {
  // The value is the index: 0 takes the unchecked entry, 1 the checked one. Other values emit
  // nothing, as there is no third entry.
  if (entries != nullptr && *value <= 1) AppendSwitchArguments(entries[*value], words, EmptySwitchValue());
}

Check::Check(const char* key, int overridable, int id_count, const int* ids, SwitchEntry unchecked,
             SwitchEntry checked, unsigned char first, unsigned char second, behavior<unsigned char>* how) {
  // A fresh object for each option; the descriptor receives it, so one behaviour must not be
  // passed to two declarations.
  if (how == nullptr) how = new defaultBehavior;
  descriptor_ = new COHCheckDescriptor(key, overridable, id_count, ids, std::move(unchecked), std::move(checked),
                                       first, second, how);
}

// Taking the address of the parameter is fine here, because the descriptor's base class copies the
// ids before this constructor returns. DEFSDisable, for example, arrives as one id, an empty
// unchecked entry, "-nommu" when checked and 0 for both defaults.
Check::Check(const char* key, int overridable, int id, SwitchEntry checked, unsigned char both,
             behavior<unsigned char>* how)
    : Check(key, overridable, 1, &id, SwitchEntry(), std::move(checked), both, both, how) {}

Check::Check(const char* key, int overridable, int id, SwitchEntry checked, unsigned char first,
             unsigned char second, behavior<unsigned char>* how)
    : Check(key, overridable, 1, &id, SwitchEntry(), std::move(checked), first, second, how) {}

Check::Check(const char* key, int overridable, int id, SwitchEntry unchecked, SwitchEntry checked,
             unsigned char first, unsigned char second, behavior<unsigned char>* how)
    : Check(key, overridable, 1, &id, std::move(unchecked), std::move(checked), first, second, how) {}

void Edit::defaultBehavior::Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext&) {
  // An edit option has a single entry, so index 0 is the only valid one; the user's text travels
  // with it as the switch's value.
  if (entries != nullptr) AppendSwitchArguments(entries[0], words, *value);
}

Edit::Edit(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry, const char* first,
           const char* second, behavior<CString>* how) {
  if (how == nullptr) how = new defaultBehavior;
  descriptor_ = new COHEditDescriptor(key, overridable, id_count, ids, std::move(entry), first, second, how);
}

Edit::Edit(const char* key, int overridable, int edit_id, int label_id, SwitchEntry entry, const char* first,
           const char* second, behavior<CString>* how) {
  // A local array is enough, since the ids are copied. Its order, field before label, fixes the
  // positions that FindControl reports.
  const int ids[] = {edit_id, label_id};
  if (how == nullptr) how = new defaultBehavior;
  descriptor_ = new COHEditDescriptor(key, overridable, 2, ids, std::move(entry), first, second, how);
}

// Starts from Edit's protected default constructor, which leaves descriptor_ null, and then sets
// it once. It has to be a COHEditBDescriptor, because TypedB casts to that type without checking.
EditB::EditB(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry, const char* first,
             const char* second, int open_dialog, const char* extension, int flags, const char* filter,
             behavior<CString>* how) {
  if (how == nullptr) how = new Edit::defaultBehavior;
  COHEditBDescriptor::Browse browse{open_dialog, CString(extension), flags, CString(filter)};
  descriptor_ = new COHEditBDescriptor(key, overridable, id_count, ids, std::move(entry), first, second,
                                       std::move(browse), how);
}

void Radio::defaultBehavior::Emit(const MultiState<unsigned char>* value, const SwitchEntry* entries,
                                  CStringList& words, ConfigurationContext&) {
  // The enabled flags are sized by the number of states, the same count used to copy the entries,
  // so their size also bounds the index. With three states, 2 is the last value that emits.
  if (entries != nullptr && value->value < value->enabled.size())
    AppendSwitchArguments(entries[value->value], words, EmptySwitchValue());
}

Radio::Radio(const char* key, int overridable, int states, int id_count, const int* ids,
             const SwitchEntry* entries, unsigned char first, unsigned char second,
             behavior<MultiState<unsigned char>>* how) {
  if (how == nullptr) how = new defaultBehavior;
  descriptor_ = new COHRadioDescriptor(key, overridable, states, id_count, ids, entries, first, second, how);
}

void List::defaultBehavior::Emit(const MultiState<unsigned int>*, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext&) {
  // Unlike Radio, this gets the one entry already picked by EmitSelected, so the state is ignored.
  // Indexing entries by the selection here would run past that single entry.
  if (entries != nullptr) AppendSwitchArguments(*entries, words, EmptySwitchValue());
}

List::List(const char* key, int overridable, int id_count, const int* ids, int item_count, const ListItem* items,
           std::int32_t first_id, std::int32_t second_id, behavior<MultiState<unsigned int>>* how) {
  if (how == nullptr) how = new defaultBehavior;
  descriptor_ = new COHListDescriptor(key, overridable, id_count, ids, item_count, items, how);
  // Must follow construction: the descriptor starts with both defaults at index 0, and only
  // SetupItems turns the ids into indices and sets up the versions.
  descriptor_->SetupItems(first_id, second_id);
}

std::int32_t List::SelectedId(ConfigurationContext& context) const {
  // The configuration stores an index; ItemId converts it, so callers can compare against ids that
  // do not move when the list is reordered.
  return descriptor_->ItemId(ValueIn(context).value);
}

}  // namespace COHConf
