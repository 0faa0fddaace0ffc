// Reads over one record after its tag by walking the field syntax of its
// row. It reads no more than the fields hold and allocates nothing; what a
// broken record means is left to the caller (the linker reports numbered
// errors, a loader of its own may do otherwise).
#pragma once

#include <concepts>
#include <cstdint>

#include "linker/input/format/record_index.h"
#include "linker/input/format/syntax_stepper.h"
#include "linker/input/format/usyntax.h"

namespace vorda {

// What the walker reads from. Exhausted() is true once a read went past the
// end of the data (such reads give 0).
template <class S>
concept ByteSource = requires(S source, std::uint32_t n) {
  { source.ReadByte() } -> std::convertible_to<std::uint8_t>;
  source.SkipBytes(n);
  { source.Exhausted() } -> std::convertible_to<bool>;
};

struct FieldWidths {
  bool wide_external = true;  // EXT is 2 bytes (versions 5 to 10)
  bool varint_index = false;  // IDX and IDX2 are VAR numbers (version 10)

  static constexpr FieldWidths ForVersion(unsigned version) {
    return FieldWidths{version >= 5, version >= 10};
  }
};

enum class WalkResult : std::uint8_t {
  kDone,
  kEndOfData,        // the data ended inside the record
  kUnknownSelector,  // a selector value without a sub-tag row
  kBadCode,          // a code the syntax may not hold: a fault of the table
  kVarTooLong,       // a VAR of more than five groups
};

struct WalkOutcome {
  WalkResult result = WalkResult::kDone;
  std::uint8_t value = 0;  // the bad code or the unknown selector
};

template <ByteSource Source>
class RecordWalker {
 public:
  RecordWalker(Source& source, const RecordIndex& index, FieldWidths widths, std::uint8_t tag)
      : source_(source), index_(index), widths_(widths), tag_(tag) {}

  WalkOutcome Walk(const std::uint8_t* syntax) {
    Sequence(syntax);
    if (outcome_.result == WalkResult::kDone && source_.Exhausted()) {
      outcome_.result = WalkResult::kEndOfData;
    }
    return outcome_;
  }

 private:
  bool Fail(WalkResult result, std::uint8_t value) {
    outcome_ = WalkOutcome{result, value};
    return false;
  }

  // A VAR number; the record stream holds them in 32 bits.
  bool ReadVar(std::uint32_t& value) {
    value = 0;
    for (int group = 0; group < 5; ++group) {
      const std::uint8_t b = source_.ReadByte();
      value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
      if ((b & 0x80) == 0) return true;
      if (source_.Exhausted()) return Fail(WalkResult::kEndOfData, 0);
    }
    return Fail(WalkResult::kVarTooLong, 0);
  }

  bool ReadCount(std::uint8_t code, std::uint32_t& count) {
    switch (code) {
      case usyntax::kRepeat1: count = source_.ReadByte(); break;
      case usyntax::kRepeat2: count = ReadNumber(2); break;
      case usyntax::kRepeat4: count = ReadNumber(4); break;
      default: if (!ReadVar(count)) return false; break;
    }
    if (source_.Exhausted()) return Fail(WalkResult::kEndOfData, 0);
    return true;
  }

  std::uint32_t ReadNumber(int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | source_.ReadByte();
    return value;
  }

  // Walks one (sub-)syntax; returns the code after its closing kEnd, or
  // null after a failure.
  const std::uint8_t* Sequence(const std::uint8_t* code) {
    for (;;) {
      const std::uint8_t c = *code++;
      switch (c) {
        case usyntax::kEnd:
          return code;
        case usyntax::kChar: case usyntax::kValue1: case usyntax::kNumber1: case usyntax::kData1:
          source_.ReadByte();
          break;
        case usyntax::kValue2: case usyntax::kNumber2: case usyntax::kData2:
          source_.SkipBytes(2);
          break;
        case usyntax::kValue4: case usyntax::kNumber4: case usyntax::kData4:
          source_.SkipBytes(4);
          break;
        case usyntax::kValueVar: case usyntax::kVar: {
          std::uint32_t ignored;
          if (!ReadVar(ignored)) return nullptr;
          break;
        }
        case usyntax::kExternal:
          source_.SkipBytes(widths_.wide_external ? 2 : 1);
          break;
        case usyntax::kIndex: case usyntax::kIndex2:
          if (widths_.varint_index) {
            std::uint32_t ignored;
            if (!ReadVar(ignored)) return nullptr;
          } else {
            source_.SkipBytes(2);
          }
          break;
        case usyntax::kSelector: {
          const std::uint8_t selector = source_.ReadByte();
          if (source_.Exhausted()) return Fail(WalkResult::kEndOfData, 0), nullptr;
          const Syntax* sub = index_.SubSyntax(tag_, selector);
          if (sub == nullptr) return Fail(WalkResult::kUnknownSelector, selector), nullptr;
          if (Sequence(sub->data()) == nullptr) return nullptr;
          break;
        }
        case usyntax::kRepeat1: case usyntax::kRepeat2: case usyntax::kRepeat4:
        case usyntax::kRepeatVar:
          code = Repeat(c, code);
          if (code == nullptr) return nullptr;
          break;
        default:
          return Fail(WalkResult::kBadCode, c), nullptr;
      }
    }
  }

  const std::uint8_t* Repeat(std::uint8_t c, const std::uint8_t* head) {
    std::uint32_t count;
    if (!ReadCount(c, count)) return nullptr;
    const std::uint8_t* body = Sequence(head);
    if (body == nullptr) return nullptr;
    // A counted string: the body is one character, so pass the run at once.
    if (body[0] == usyntax::kChar && body[1] == usyntax::kEnd) {
      source_.SkipBytes(count);
      return body + 2;
    }
    if (count == 0 || body[0] == usyntax::kEnd) {
      const std::uint8_t* after = step_over_syntax(body, nullptr);
      if (after == nullptr) return Fail(WalkResult::kBadCode, *body), nullptr;
      return after;
    }
    const std::uint8_t* after = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
      after = Sequence(body);
      if (after == nullptr) return nullptr;
      // Every body reads at least one byte, so broken counts end here at
      // the end of the data instead of looping on.
      if (source_.Exhausted()) return Fail(WalkResult::kEndOfData, 0), nullptr;
    }
    return after;
  }

  Source& source_;
  const RecordIndex& index_;
  FieldWidths widths_;
  std::uint8_t tag_;
  WalkOutcome outcome_;
};

template <ByteSource Source>
WalkOutcome walk_record(Source& source, const RecordIndex& index, const std::uint8_t* syntax,
                        FieldWidths widths, std::uint8_t tag) {
  return RecordWalker<Source>(source, index, widths, tag).Walk(syntax);
}

// A byte source over a block of memory.
class MemorySource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}

  std::uint8_t ReadByte() {
    if (data_ == end_) {
      exhausted_ = true;
      return 0;
    }
    return *data_++;
  }
  void SkipBytes(std::uint32_t n) {
    if (n > static_cast<std::size_t>(end_ - data_)) {
      data_ = end_;
      exhausted_ = true;
      return;
    }
    data_ += n;
  }
  bool Exhausted() const { return exhausted_; }
  const std::uint8_t* Position() const { return data_; }

 private:
  const std::uint8_t* data_;
  const std::uint8_t* end_;
  bool exhausted_ = false;
};

}  // namespace vorda
