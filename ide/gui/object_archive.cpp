/*
 * Stores an object in a byte stream as a tag, its class when first met, and its own fields, and
 * rebuilds it on loading. WriteObject and ReadObject append to classes_ at matching points, so an
 * index written by one names the same class for the other. Loading looks classes up by name in a
 * shared list filled by CClassRegistration, so a class must be registered before its objects are
 * read. Serialize gets the same archive and may call back into it, as CObList does for its
 * elements.
 */
#include "ide/gui/object_archive.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassIndexTag = 0x8000;
constexpr std::uint16_t kBigCount = 0xFFFF;

std::vector<const CRuntimeClass*>& registered() {
  // Local to the function so that it exists on first use, whichever static registration object is
  // constructed first.
  static std::vector<const CRuntimeClass*> classes;
  return classes;
}

[[noreturn]] void refuse(int cause) { throw CArchiveException(cause); }

}  // namespace

const CRuntimeClass* CRuntimeClass::Find(const std::string& name) {
  for (const CRuntimeClass* c : registered())
    if (name == c->m_lpszClassName) return c;
  return nullptr;
}

CClassRegistration::CClassRegistration(const CRuntimeClass* runtime_class) {
  registered().push_back(runtime_class);
}

void CObject::Serialize(CObjectArchive&) {}

CObjectArchive& CObjectArchive::operator<<(std::uint8_t value) {
  stream_.PutByte(value);
  return *this;
}

CObjectArchive& CObjectArchive::operator<<(std::uint16_t value) {
  stream_.PutByte(static_cast<unsigned char>(value));
  stream_.PutByte(static_cast<unsigned char>(value >> 8));
  return *this;
}

CObjectArchive& CObjectArchive::operator<<(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) stream_.PutByte(static_cast<unsigned char>(value >> (8 * i)));
  return *this;
}

CObjectArchive& CObjectArchive::operator>>(std::uint8_t& value) {
  value = stream_.GetByte();
  return *this;
}

CObjectArchive& CObjectArchive::operator>>(std::uint16_t& value) {
  std::uint16_t low = stream_.GetByte();
  std::uint16_t high = stream_.GetByte();
  value = static_cast<std::uint16_t>(low | high << 8);
  return *this;
}

CObjectArchive& CObjectArchive::operator>>(std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(stream_.GetByte()) << (8 * i);
  return *this;
}

// 65,534 takes one word; 65,535 equals the marker itself and so takes the long form.
void CObjectArchive::WriteCount(std::uint32_t count) {
  if (count < kBigCount) {
    *this << static_cast<std::uint16_t>(count);
    return;
  }
  *this << kBigCount << count;
}

std::uint32_t CObjectArchive::ReadCount() {
  std::uint16_t small = 0;
  *this >> small;
  if (small != kBigCount) return small;
  std::uint32_t count = 0;
  *this >> count;
  return count;
}

void CObjectArchive::WriteObject(const CObject* object) {
  if (object == nullptr) {
    *this << kNullTag;
    return;
  }
  const CRuntimeClass* c = object->GetRuntimeClass();
  auto known = std::find(classes_.begin(), classes_.end(), c);
  // Indexes start at 1: the second object of the first class met gets the tag 0x8001.
  if (known != classes_.end()) {
    *this << static_cast<std::uint16_t>(kClassIndexTag | (known - classes_.begin() + 1));
  } else {
    const std::string name = c->m_lpszClassName;
    *this << kNewClassTag << static_cast<std::uint16_t>(c->m_wSchema) << static_cast<std::uint16_t>(name.size());
    for (char ch : name) *this << static_cast<std::uint8_t>(ch);
    // Recorded before Serialize, so that nested objects of this class already use the index;
    // ReadObject keeps the same order.
    classes_.push_back(c);
  }
  // Serialize is not const because the same method also loads.
  const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CObjectArchive::ReadObject(const CRuntimeClass* requested) {
  std::uint16_t tag = 0;
  *this >> tag;
  if (tag == kNullTag) return nullptr;
  const CRuntimeClass* c = nullptr;
  // Tested before the index bit, which 0xFFFF has set too.
  if (tag == kNewClassTag) {
    std::uint16_t schema = 0, length = 0;
    *this >> schema >> length;
    std::string name;
    for (std::uint16_t i = 0; i < length; ++i) name.push_back(static_cast<char>(stream_.GetByte()));
    c = CRuntimeClass::Find(name);
    if (c == nullptr) refuse(CArchiveException::badClass);
    if (c->m_wSchema != schema) refuse(CArchiveException::badSchema);
    classes_.push_back(c);
  } else if ((tag & kClassIndexTag) != 0) {
    const std::size_t index = tag & ~kClassIndexTag;
    if (index == 0 || index > classes_.size()) refuse(CArchiveException::badIndex);
    c = classes_[index - 1];
  } else {
    refuse(CArchiveException::badIndex);
  }
  // Descriptors are compared by address, so an object of a derived class is refused as well.
  if (requested != nullptr && c != requested) refuse(CArchiveException::badClass);
  // Held here so that the object is freed if Serialize throws; release then hands it to the
  // caller, who owns it.
  std::unique_ptr<CObject> object(c->CreateObject());
  if (object == nullptr) refuse(CArchiveException::badClass);
  object->Serialize(*this);
  return object.release();
}

namespace {
const CRuntimeClass kObListClass{"CObList", 0, nullptr};
}  // namespace

const CRuntimeClass* CObList::GetRuntimeClass() const { return &kObListClass; }

void CObList::Serialize(CObjectArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteCount(static_cast<std::uint32_t>(items_.size()));
    for (CObject* object : items_) archive.WriteObject(object);
    return;
  }
  // Each element is at least its two-byte tag, so a false count ends at the
  // end of the data.
  for (std::uint32_t n = archive.ReadCount(); n > 0; --n) {
    // Elements read before an exception stay in the list.
    CObject* object = archive.ReadObject(element_class_);
    if (object == nullptr && element_class_ != nullptr) throw CArchiveException(CArchiveException::badClass);
    items_.push_back(object);
  }
}

// The list must not be empty; the object itself is not deleted.
CObject* CObList::RemoveHead() {
  CObject* head = items_.front();
  items_.pop_front();
  return head;
}

bool CObList::Remove(const CObject* object) {
  auto found = std::find(items_.begin(), items_.end(), object);
  if (found == items_.end()) return false;
  items_.erase(found);
  return true;
}
