// Option declarations: static objects of the option sets, built when the
// library is loaded. Each builds and owns its option's descriptor; a null
// behaviour stands for the kind's default behaviour. A control id of 0
// names no control.
#pragma once

#include "ide/plugin/options.h"

namespace COHConf {

// What every declaration hands to the page builders, whatever its kind.
class DHolderBase {
 public:
  virtual ~DHolderBase() = default;
  virtual COHOptionDescriptor* Descriptor() const = 0;
};

template <class D, class T>
class DHolder : public DHolderBase {
 public:
  DHolder() = default;
  DHolder(const DHolder&) = delete;
  DHolder& operator=(const DHolder&) = delete;
  ~DHolder() override { delete descriptor_; }

  // What the page builders hand to the IDE.
  COHOptionDescriptor* Descriptor() const override { return descriptor_; }
  D& Typed() const { return *descriptor_; }
  // The value of this option in the configuration. A configuration that
  // holds an option of another kind for the descriptor answers the first
  // default.
  const T& ValueIn(ConfigurationContext& context) const {
    using Option = optionBase3<D, T>;
    auto* option = dynamic_cast<Option*>(context.GetOption(descriptor_));
    return option != nullptr ? option->Value() : descriptor_->Default(0);
  }

 protected:
  D* descriptor_ = nullptr;
};

class Check : public DHolder<COHCheckDescriptor, unsigned char> {
 public:
  class defaultBehavior : public behavior<unsigned char> {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };

  Check(const char* key, int overridable, int id_count, const int* ids, SwitchEntry unchecked,
        SwitchEntry checked, unsigned char first, unsigned char second, behavior<unsigned char>* how);
  // Both defaults equal; nothing for the unchecked state.
  Check(const char* key, int overridable, int id, SwitchEntry checked, unsigned char both,
        behavior<unsigned char>* how);
  Check(const char* key, int overridable, int id, SwitchEntry checked, unsigned char first, unsigned char second,
        behavior<unsigned char>* how);
  Check(const char* key, int overridable, int id, SwitchEntry unchecked, SwitchEntry checked, unsigned char first,
        unsigned char second, behavior<unsigned char>* how);
};

class Edit : public DHolder<COHEditDescriptor, CString> {
 public:
  class defaultBehavior : public behavior<CString> {
   public:
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };

  Edit(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry, const char* first,
       const char* second, behavior<CString>* how);
  Edit(const char* key, int overridable, int edit_id, int label_id, SwitchEntry entry, const char* first,
       const char* second, behavior<CString>* how);

 protected:
  Edit() = default;
};

// An edit field with a browse button (its third control id).
class EditB : public Edit {
 public:
  EditB(const char* key, int overridable, int id_count, const int* ids, SwitchEntry entry, const char* first,
        const char* second, int open_dialog, const char* extension, int flags, const char* filter,
        behavior<CString>* how);
  COHEditBDescriptor& TypedB() const { return static_cast<COHEditBDescriptor&>(*descriptor_); }
};

class Radio : public DHolder<COHRadioDescriptor, MultiState<unsigned char>> {
 public:
  class defaultBehavior : public behavior<MultiState<unsigned char>> {
   public:
    void Emit(const MultiState<unsigned char>* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };

  // The first control ids are the buttons of states 0, 1, ...
  Radio(const char* key, int overridable, int states, int id_count, const int* ids, const SwitchEntry* entries,
        unsigned char first, unsigned char second, behavior<MultiState<unsigned char>>* how);
};

class List : public DHolder<COHListDescriptor, MultiState<unsigned int>> {
 public:
  class defaultBehavior : public behavior<MultiState<unsigned int>> {
   public:
    void Emit(const MultiState<unsigned int>* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };

  // The defaults name items by id. A list without items is refused.
  List(const char* key, int overridable, int id_count, const int* ids, int item_count, const ListItem* items,
       std::int32_t first_id, std::int32_t second_id, behavior<MultiState<unsigned int>>* how);
  // The id of the item selected in the configuration, or ListItem::kNoId.
  std::int32_t SelectedId(ConfigurationContext& context) const;
};

}  // namespace COHConf
