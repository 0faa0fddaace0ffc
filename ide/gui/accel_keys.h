// Keyboard accelerators: one key, an owning list of keys that turns into an
// accelerator table and writes the key texts into a menu bar, and the
// display names of virtual keys.
#pragma once

#include <cstdint>
#include <list>

#include "ide/gui/object_archive.h"
#include "platform/fake_menu.h"

// The display name of a virtual key (the low 16 bits of the code).
void GetKeyDisplayName(UINT code, CString& name);

class CGiAccelKey : public CObject {
 public:
  CGiAccelKey() = default;
  CGiAccelKey(const ACCEL& accel, std::uint32_t user_value)
      : flags_(accel.fVirt), key_(accel.key), command_(accel.cmd), user_value_(user_value) {}
  CGiAccelKey(const CGiAccelKey&) = default;

  const CRuntimeClass* GetRuntimeClass() const override;
  // Flags (1 byte), key (2), command (2), user value (4).
  void Serialize(CObjectArchive& archive) override;

  ACCEL GetAccel() const { return ACCEL{flags_, key_, command_}; }
  // The modifiers in the order control, shift, alt, each followed by "+",
  // then the key.
  CString GetDisplayText() const;
  std::uint32_t UserValue() const { return user_value_; }

  static const CRuntimeClass kClass;

 private:
  std::uint8_t flags_ = 0;
  std::uint16_t key_ = 0;
  std::uint16_t command_ = 0;
  std::uint32_t user_value_ = 0;
};

class CGiAccelKeyList : public CObList {
 public:
  CGiAccelKeyList() : CObList(10, &CGiAccelKey::kClass) {}
  CGiAccelKeyList(const CGiAccelKeyList& other);
  CGiAccelKeyList& operator=(const CGiAccelKeyList& other);
  ~CGiAccelKeyList() override { DeleteAll(); }

  const CRuntimeClass* GetRuntimeClass() const override;

  void AddKey(const ACCEL& accel, std::uint32_t user_value);
  // Removes and deletes the key; null when it was not in the list, else
  // the (now deleted) pointer given.
  CGiAccelKey* RemoveKey(CGiAccelKey* key);
  // The first key with the code and the flags, bit FNOINVERT ignored.
  const CGiAccelKey* FindKey(std::uint16_t key, std::uint8_t flags) const;
  // The same, and the command must be equal too.
  const CGiAccelKey* FindAccel(const ACCEL& accel) const;
  void CollectKeysForCommand(std::uint16_t command, std::list<const CGiAccelKey*>& keys) const;
  // An empty list is filled from the table; otherwise the table is built
  // anew from the list and replaces the old one, which stays when that
  // fails.
  void SyncAccelTable(HACCEL& table);
  // Each command item of each drop-down shows the text of its command's
  // first key after a tab, or no key text when its command has none.
  void UpdateMenuTexts(CMenu& bar) const;

  static const CRuntimeClass kClass;

 private:
  void DeleteAll();
  void CopyFrom(const CGiAccelKeyList& other);
};
