// Shared pieces of the debug-information tests: internal errors as
// exceptions, byte strings, a fixed time zone, and small translators.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "linker/driver/internal_error.h"
#include "linker/elf/output_buffer.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/index_translators.h"
#include "linker/input/plain_names.h"
#include "linker/debuginfo/statement_info_record.h"

namespace debuginfo_test {

using Bytes = std::vector<std::uint8_t>;

struct InternalError {
  std::string function;
  std::string diagnostic;
};

[[noreturn]] inline void throw_internal_error(const char* function, const char* diagnostic,
                                              std::int32_t, std::int32_t) {
  throw InternalError{function, diagnostic};
}

// The diagnostic of the internal error the body ends in; "" when it returns.
inline std::string internal_error_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const InternalError& error) {
    return error.diagnostic;
  }
  return "";
}

// Every test sees internal errors as exceptions and local time as UTC.
class DebugInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::set_internal_error_hook(throw_internal_error);
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override { linker::set_internal_error_hook(nullptr); }
};

template <class Write>
Bytes written(Write write) {
  linker::object_format_output_buffer buffer;
  write(buffer);
  return buffer.bytes();
}

// Symbol i of the module is names[i]; types map to themselves + 1000.
class TestIndices : public linker::VoFromIndex {
 public:
  explicit TestIndices(std::size_t symbols = 4) : names_(symbols) {}
  linker::scoped_name* SymbolIndex(std::uint32_t index) override {
    return index < names_.size() ? &names_[index] : nullptr;
  }
  std::uint32_t TypeIndex(std::uint32_t index) override { return index + 1000; }
  linker::scoped_name* Name(std::size_t i) { return &names_[i]; }
  std::size_t Count() const { return names_.size(); }

 private:
  std::vector<linker::scoped_name> names_;
};

// The output numbers of TestIndices: its names back to their indexes, types
// back by - 1000.
class TestOutputIndices : public linker::VoToSymbolIndex {
 public:
  explicit TestOutputIndices(TestIndices& input) : input_(input) {}
  std::uint32_t SymbolIndex(const linker::scoped_name* symbol) override {
    for (std::uint32_t i = 0; i < input_.Count(); ++i) {
      if (input_.Name(i) == symbol) return i;
    }
    ADD_FAILURE() << "symbol not of the module";
    return 0;
  }

 private:
  TestIndices& input_;
};

// The output numbers of TestIndices' types.
class TestOutputTypes : public linker::VoToTypeIndex {
 public:
  std::uint32_t TypeIndex(std::uint32_t type) override { return type - 1000; }
};

inline std::string hex(const Bytes& bytes) {
  std::string text;
  char part[4];
  for (std::uint8_t byte : bytes) {
    std::snprintf(part, sizeof part, "%02X ", byte);
    text += part;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace debuginfo_test
