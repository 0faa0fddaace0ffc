// A fresh linker run per test with standard output captured and the end of
// the run turned into an exception, a table-driven expression context, and
// helpers that build tag programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"
#include "linker/input/record_index.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/link_time.h"
#include "linker/placement/stack_handler.h"
#include "linker/placement/vorda_read_state.h"

namespace expression_test {

struct RunEnded {
  int status;
};

inline void throw_run_ended(int status) { throw RunEnded{status}; }

struct Outcome {
  std::string output;
  int status = -1;  // -1: the body returned
};

inline Outcome capture(const std::function<void()>& body) {
  Outcome result;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  try {
    body();
  } catch (const RunEnded& end) {
    result.status = end.status;
  }
  std::fflush(stdout);
  result.output = testing::internal::GetCapturedStdout();
  return result;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Program bytes: tags, 32-bit operands (high half first) and varints.
class Code {
 public:
  Code& Tag(std::uint8_t tag) {
    bytes.push_back(tag);
    return *this;
  }
  Code& Long(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
  }
  Code& Word(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Code& Varint(std::uint32_t v) {
    do {
      std::uint8_t b = v & 0x7F;
      v >>= 7;
      if (v != 0) b |= 0x80;
      bytes.push_back(b);
    } while (v != 0);
    return *this;
  }
  Code& Bytes(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

// The context of the module being dumped, from tables.
class TableContext : public linker::StackHandler {
 public:
  explicit TableContext(bool suppressed = false) : StackHandler(suppressed) {}

  linker::AreaAddress PartAddress(std::int32_t part, std::int32_t offset) override {
    auto it = parts.find(part);
    if (it == parts.end()) return linker::AreaAddress();
    return it->second + linker::CheckedInt64::FromSigned32(offset);
  }
  linker::AreaAddress CurrentAddress() override { return current; }
  std::int32_t CurrentPartIndex() override { return current_part; }
  linker::AreaAddress ExternalAddress(std::uint32_t index, bool check) override {
    last_check = check;
    return externals.at(index);
  }
  const linker::global_name_record* ExternalName(std::uint32_t index) override {
    return named.count(index) != 0 ? reinterpret_cast<const linker::global_name_record*>(this)
                                   : nullptr;
  }
  bool HasPart(std::int32_t part) override { return parts.count(part) != 0 || no_address.count(part) != 0; }
  std::uint32_t ExternalCount() override { return static_cast<std::uint32_t>(externals.size()); }

  std::map<std::int32_t, linker::AreaAddress> parts;
  std::map<std::int32_t, bool> no_address;  // parts without an address
  linker::AreaAddress current;
  std::int32_t current_part = 0;
  std::vector<linker::AreaAddress> externals;
  std::map<std::uint32_t, bool> named;
  bool last_check = false;
};

// What the output side saw: bytes written and relocation items.
struct OutputLog {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> items;
};

inline OutputLog* output_log = nullptr;
inline std::map<std::uint32_t, std::vector<std::uint8_t>>* macros = nullptr;
inline std::int32_t fake_range_mode = 2;

class ExpressionTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::reset_run_state();
    linker::set_fatal_exit_hook(throw_run_ended);
    linker::init_record_index();
    linker::reset_macro_nesting();
    linker::set_stack_error_text("");
    output_log = &log;
    macros = &macro_table;
    fake_range_mode = 2;
    linker::ExpressionServices services;
    services.range_check_mode = [] { return fake_range_mode; };
    services.macro_program = [](std::uint32_t n) -> const std::vector<std::uint8_t>* {
      auto it = macros->find(n);
      return it == macros->end() ? nullptr : &it->second;
    };
    services.dump_value = [](std::uint32_t value, int count, linker::vorda_read_state_M08&,
                             linker::OutputFilterM08*) {
      for (int i = 0; i < count; ++i) output_log->bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    services.dump_byte = [](std::uint8_t value, linker::vorda_read_state_M08&, linker::OutputFilterM08*) {
      output_log->bytes.push_back(value);
    };
    services.part_description = [](std::int32_t part) {
      return "CODE part " + std::to_string(part);
    };
    linker::set_expression_services(services);
    linker::diag_text_arg(3, "m.r01");
    linker::diag_text_arg(4, "m");
    state.fields.format_version = 9;
  }
  void TearDown() override {
    linker::set_expression_services(linker::ExpressionServices());
    linker::set_fatal_exit_hook(nullptr);
    output_log = nullptr;
    macros = nullptr;
  }

  // Runs the tags of code one by one through the handler, as the record
  // loop does; false as soon as a tag gives false.
  bool Run(const Code& code, linker::StackHandler& handler, linker::VordaStackHandler& stack,
           bool report = true) {
    linker::stream_M02 stream;
    linker::stream_init_memory(stream, code.bytes.data(), code.bytes.size());
    while (stream.position < stream.valid) {
      const std::uint8_t tag = linker::stream_read_byte(stream);
      if (!handler.GetStackTag(stream, tag, state, stack, nullptr, report)) return false;
    }
    return true;
  }
  bool Run(const Code& code, bool report = true) { return Run(code, context, state, report); }

  linker::vorda_read_state_M08 state;
  TableContext context;
  OutputLog log;
  std::map<std::uint32_t, std::vector<std::uint8_t>> macro_table;
};

}  // namespace expression_test
