// Serialisable objects and the archive that stores them in a byte stream:
// the framework's object model as far as the GUI library's serialisable
// classes need it. Fields are little-endian. An object is stored with its
// class: the first object of a class is preceded by the class's name and
// schema number, every later one by the class's index; loading finds the
// class by name among the registered classes and creates the object.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "ide/gui/byte_stream.h"

class CObject;
class CObjectArchive;

struct CRuntimeClass {
  const char* m_lpszClassName;
  unsigned m_wSchema;
  CObject* (*m_pfnCreateObject)();

  CObject* CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }
  // A registered class of that name, or null.
  static const CRuntimeClass* Find(const std::string& name);
};

// Registers a class so that an archive can load its objects by name.
struct CClassRegistration {
  explicit CClassRegistration(const CRuntimeClass* runtime_class);
};

class CObject {
 public:
  virtual const CRuntimeClass* GetRuntimeClass() const = 0;
  virtual ~CObject() = default;
  virtual void Serialize(CObjectArchive& archive);
  virtual void AssertValid() const {}
  virtual void Dump() const {}
};

class CObjectArchive {
 public:
  CObjectArchive(CGuByteStream& stream, bool storing) : stream_(stream), storing_(storing) {}
  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  CObjectArchive& operator<<(std::uint8_t value);
  CObjectArchive& operator<<(std::uint16_t value);
  CObjectArchive& operator<<(std::uint32_t value);
  CObjectArchive& operator>>(std::uint8_t& value);
  CObjectArchive& operator>>(std::uint16_t& value);
  CObjectArchive& operator>>(std::uint32_t& value);

  // A count below 0xFFFF in one word, else 0xFFFF and four bytes.
  void WriteCount(std::uint32_t count);
  std::uint32_t ReadCount();

  // Null objects are stored too. Loading raises CArchiveException: badClass
  // for a class that is not registered or not the requested one (when one
  // is requested), badSchema for another schema number, badIndex for an
  // index no class has, endOfFile at the end of the data.
  void WriteObject(const CObject* object);
  CObject* ReadObject(const CRuntimeClass* requested);

 private:
  CGuByteStream& stream_;
  bool storing_;
  std::vector<const CRuntimeClass*> classes_;  // index 1 upward, in the order first met
};

// A list of object pointers; it does not own them. The block size of the
// framework's list is kept for its callers and means nothing here.
class CObList : public CObject {
 public:
  // Loading asks for objects of the element class when one is given, and
  // then refuses a null element.
  explicit CObList(int block_size = 10, const CRuntimeClass* element_class = nullptr)
      : element_class_(element_class) {
    (void)block_size;
  }
  const CRuntimeClass* GetRuntimeClass() const override;
  // Stores the count and every element with its class; loading appends.
  void Serialize(CObjectArchive& archive) override;

  void AddTail(CObject* object) { items_.push_back(object); }
  CObject* RemoveHead();
  // Removes the element by identity; false when it is not in the list.
  bool Remove(const CObject* object);
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  std::list<CObject*>::const_iterator begin() const { return items_.begin(); }
  std::list<CObject*>::const_iterator end() const { return items_.end(); }

 private:
  std::list<CObject*> items_;
  const CRuntimeClass* element_class_;
};
