/*
 * Keeps accelerator keys as objects and carries them between a list, a Windows accelerator table
 * and the texts of a menu bar. The list owns its keys and stores them as CObject pointers; its
 * methods cast each element to CGiAccelKey unchecked, so nothing else may be added to it. Menu
 * texts are built by collecting the keys of a command, taking the first one's display text and,
 * below that, asking GetKeyDisplayName for each part.
 */
#include "ide/gui/accel_keys.h"

#include <memory>
#include <vector>

namespace {

CObject* NewKey() { return new CGiAccelKey; }
CObject* NewKeyList() { return new CGiAccelKeyList; }

constexpr std::uint8_t kIgnoredFlags = FNOINVERT;
constexpr std::size_t kKeyNameSize = 80;

// FNOINVERT is masked out on both sides, so FVIRTKEY | FNOINVERT equals FVIRTKEY, while a
// differing FSHIFT still counts.
bool SameFlags(std::uint8_t a, std::uint8_t b) { return (a & ~kIgnoredFlags) == (b & ~kIgnoredFlags); }

// Keys whose scan code needs the extended-key bit to be named: the
// navigation block and the other keys that exist twice on the keyboard.
bool IsExtendedKey(UINT vk) { return (vk >= 33 && vk <= 47) || vk == VK_DIVIDE || vk == VK_NUMLOCK || (vk >= 91 && vk <= 93); }

}  // namespace

const CRuntimeClass CGiAccelKey::kClass{"CGiAccelKey", 2, NewKey};
const CRuntimeClass CGiAccelKeyList::kClass{"CGiAccelKeyList", 1, NewKeyList};

namespace {
// Statics of one file are built in order, so these stand after the kClass objects whose addresses
// they take.
const CClassRegistration kKeyRegistration(&CGiAccelKey::kClass);
const CClassRegistration kKeyListRegistration(&CGiAccelKeyList::kClass);
}  // namespace

void GetKeyDisplayName(UINT code, CString& name) {
  const UINT vk = code & 0xFFFF;
  // This name and the next are fixed; the names further down come from the keyboard layout.
  if (vk == VK_DECIMAL) {
    name = "Num .";
    return;
  }
  if (vk == VK_CLEAR) {
    name = "Clear";
    return;
  }
  UINT scan = MapVirtualKeyA(vk, 0);
  // Break is scan code 0x46 with the extended bit already set. Pause is 0x45 without it, since
  // 0x45 with the bit is Num Lock.
  if (vk == VK_CANCEL) scan = 0x146;
  if (vk == VK_PAUSE) scan = 0x45;
  if (IsExtendedKey(vk)) scan |= 0x100;
  char buffer[kKeyNameSize] = {};
  // The call expects the scan code from bit 16 up and the extended flag in bit 24, where the shift
  // puts 0x100. Insert, for example, goes from 0x52 to 0x152 and is passed as 0x01520000.
  GetKeyNameTextA(static_cast<LONG>(scan << 16), buffer, static_cast<int>(kKeyNameSize));
  name = buffer;
  if (vk == VK_CANCEL && name.IsEmpty()) name = "Break";
}

// ---------------------------------------------------------------- one key

const CRuntimeClass* CGiAccelKey::GetRuntimeClass() const { return &kClass; }

// The order of the fields is the stored format, so both branches must name the same fields in the
// same order.
void CGiAccelKey::Serialize(CObjectArchive& archive) {
  if (archive.IsStoring())
    archive << flags_ << key_ << command_ << user_value_;
  else
    archive >> flags_ >> key_ >> command_ >> user_value_;
}

CString CGiAccelKey::GetDisplayText() const {
  struct Modifier {
    std::uint8_t flag;
    UINT vk;
  };
  static constexpr Modifier kModifiers[] = {{FCONTROL, VK_CONTROL}, {FSHIFT, VK_SHIFT}, {FALT, VK_MENU}};
  CString text;
  CString name;
  for (const Modifier& m : kModifiers) {
    // Control and alt with the key A give "Ctrl+Alt+A" on an English layout, without the spaces
    // that the capturing edit shows.
    if ((flags_ & m.flag) == 0) continue;
    GetKeyDisplayName(m.vk, name);
    text += name + "+";
  }
  GetKeyDisplayName(key_, name);
  return text + name;
}

// ---------------------------------------------------------------- the list

const CRuntimeClass* CGiAccelKeyList::GetRuntimeClass() const { return &kClass; }

// The base starts as a new empty list and the keys are cloned into it. Sharing the pointers would
// make two destructors delete the same keys.
CGiAccelKeyList::CGiAccelKeyList(const CGiAccelKeyList& other) : CObList(10, &CGiAccelKey::kClass) { CopyFrom(other); }

CGiAccelKeyList& CGiAccelKeyList::operator=(const CGiAccelKeyList& other) {
  // On self-assignment DeleteAll would empty the source before it could be copied.
  if (this != &other) {
    DeleteAll();
    CopyFrom(other);
  }
  return *this;
}

void CGiAccelKeyList::DeleteAll() {
  while (!IsEmpty()) delete RemoveHead();
}

void CGiAccelKeyList::CopyFrom(const CGiAccelKeyList& other) {
  for (CObject* key : other) AddTail(new CGiAccelKey(*static_cast<CGiAccelKey*>(key)));
}

void CGiAccelKeyList::AddKey(const ACCEL& accel, std::uint32_t user_value) {
  auto key = std::make_unique<CGiAccelKey>(accel, user_value);
  // The unique_ptr still owns the key while AddTail runs, so an exception there does not leak it;
  // release follows once the list holds it.
  AddTail(key.get());
  key.release();
}

CGiAccelKey* CGiAccelKeyList::RemoveKey(CGiAccelKey* key) {
  // A pointer that is not in the list is neither deleted nor returned.
  if (!Remove(key)) return nullptr;
  delete key;
  // The object is gone by now, so the caller may use the result only as a sign of success, not
  // follow it.
  return key;
}

const CGiAccelKey* CGiAccelKeyList::FindKey(std::uint16_t key, std::uint8_t flags) const {
  for (CObject* o : *this) {
    auto* k = static_cast<const CGiAccelKey*>(o);
    if (SameFlags(k->GetAccel().fVirt, flags) && k->GetAccel().key == key) return k;
  }
  return nullptr;
}

const CGiAccelKey* CGiAccelKeyList::FindAccel(const ACCEL& accel) const {
  for (CObject* o : *this) {
    auto* k = static_cast<const CGiAccelKey*>(o);
    const ACCEL a = k->GetAccel();
    if (SameFlags(a.fVirt, accel.fVirt) && a.key == accel.key && a.cmd == accel.cmd) return k;
  }
  return nullptr;
}

void CGiAccelKeyList::CollectKeysForCommand(std::uint16_t command, std::list<const CGiAccelKey*>& keys) const {
  for (CObject* o : *this) {
    auto* k = static_cast<const CGiAccelKey*>(o);
    if (k->GetAccel().cmd == command) keys.push_back(k);
  }
}

void CGiAccelKeyList::SyncAccelTable(HACCEL& table) {
  if (IsEmpty()) {
    // With a null buffer the call only returns the number of entries. None, or a failure, leaves
    // the list empty.
    const int count = CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0) return;
    std::vector<ACCEL> entries(static_cast<std::size_t>(count));
    const int copied = CopyAcceleratorTableA(table, entries.data(), count);
    // A table entry has no user value, so the keys start with 0.
    for (int i = 0; i < copied; ++i) AddKey(entries[static_cast<std::size_t>(i)], 0);
    return;
  }
  std::vector<ACCEL> entries;
  entries.reserve(static_cast<std::size_t>(GetCount()));
  for (CObject* o : *this) entries.push_back(static_cast<const CGiAccelKey*>(o)->GetAccel());
  // The new table is made before the old one is destroyed, so a failure leaves the caller's handle
  // usable. After success, other copies of the old handle are invalid.
  HACCEL created = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
  if (created == nullptr) return;
  if (table != nullptr) DestroyAcceleratorTable(table);
  table = created;
}

void CGiAccelKeyList::UpdateMenuTexts(CMenu& bar) const {
  for (int drop = 0;; ++drop) {
    CMenu menu = bar.GetSubMenu(drop);
    // The walk over the bar ends at the first position that yields no drop-down.
    if (menu.GetSafeHmenu() == nullptr) return;
    const UINT count = menu.GetMenuItemCount();
    for (UINT position = 0; position < count; ++position) {
      const UINT id = menu.GetMenuItemID(static_cast<int>(position));
      // Separators have no command; nested drop-downs answer all bits set
      // and are not command items either.
      if (id == 0 || id == 0xFFFFFFFFu) continue;
      CString text;
      menu.GetMenuString(position, text, MF_BYPOSITION);
      if (text.IsEmpty()) continue;
      std::list<const CGiAccelKey*> keys;
      // Accelerator commands are 16 bits wide, so the menu id is cut to that width for the
      // comparison.
      CollectKeysForCommand(static_cast<std::uint16_t>(id), keys);
      const int tab = text.Find('\t');
      // The old key text is cut off first, so repeated updates replace it: "Open\tCtrl+O" becomes
      // "Open" and then, say, "Open\tF3".
      if (tab >= 0) text = text.Left(tab);
      if (!keys.empty()) text += "\t" + keys.front()->GetDisplayText();
      menu.ModifyMenu(position, MF_BYPOSITION | MF_STRING, id, text);
    }
  }
}
