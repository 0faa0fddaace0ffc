// Translators from a module's symbol and type indexes, handed to the readers
// of the debug records (statement and call-frame information).
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

struct scoped_name;

class VoFromSymbolIndex {
 public:
  virtual ~VoFromSymbolIndex() = default;
  // The name the module numbers so, or null.
  virtual scoped_name* SymbolIndex(std::uint32_t index) = 0;
  // A function name for an index SymbolIndex did not resolve; translators
  // that are asked for one override it.
  virtual scoped_name* FunctionName(std::uint32_t index);
};

class VoFromTypeIndex {
 public:
  virtual ~VoFromTypeIndex() = default;
  // The reader's number for the module's type index (0 = none).
  virtual std::uint32_t TypeIndex(std::uint32_t index) = 0;
};

class VoFromIndex : public virtual VoFromSymbolIndex, public virtual VoFromTypeIndex {};

struct OgVordaStatementInfoReaderFromIndices : virtual VoFromIndex {};

// The translator of the object reader while it loads a module: it resolves
// no symbols, and for a type index it only checks that the module has the
// type and marks it used.
class FromIndices : public OgVordaStatementInfoReaderFromIndices {
 public:
  // marks[i] belongs to the module's type index 100 + i.
  FromIndices(std::vector<std::uint8_t>& type_marks, std::uint32_t type_count)
      : marks_(type_marks), type_count_(type_count) {}

  scoped_name* SymbolIndex(std::uint32_t) override { return nullptr; }
  // Indexes below 100 are basic types; a larger one beyond the module's
  // types is error 113 "Reference to undefined type".
  std::uint32_t TypeIndex(std::uint32_t index) override;

 private:
  std::vector<std::uint8_t>& marks_;
  std::uint32_t type_count_;
};

}  // namespace linker
