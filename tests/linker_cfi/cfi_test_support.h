// Shared pieces of the call-frame tests: internal errors as exceptions, a
// builder that records its calls as text, the test register set and the
// byte forms of its records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linker/debuginfo/cfi_reader.h"
#include "linker/debuginfo/cfi_rule_state.h"
#include "linker/driver/internal_error.h"

namespace cfi_test {

using Bytes = std::vector<std::uint8_t>;

struct InternalError {
  std::string diagnostic;
};

[[noreturn]] inline void throw_internal_error(const char*, const char* diagnostic, std::int32_t,
                                              std::int32_t) {
  throw InternalError{diagnostic};
}

// The diagnostic of the internal error the body ends in; "" when it returns.
template <class Body>
std::string internal_error_of(Body body) {
  try {
    body();
  } catch (const InternalError& error) {
    return error.diagnostic;
  }
  return "";
}

class CfiTest : public testing::Test {
 protected:
  void SetUp() override { linker::set_internal_error_hook(throw_internal_error); }
  void TearDown() override { linker::set_internal_error_hook(nullptr); }
};

inline std::string name_of(const linker::CfiResource& r) {
  return r.name.empty() ? "#" + std::to_string(r.index) : r.name;
}

// Every call as one line of text.
class RecordingBuilder : public linker::OgCallFrameInfoBuilder {
 public:
  std::vector<std::string> calls;
  void FlagOn() override { calls.push_back("FlagOn"); }
  void FlagOff() override { calls.push_back("FlagOff"); }
  void CfaOffset(const linker::CfiFrame& f, const linker::CfiResource& r, std::int32_t o) override {
    calls.push_back("CfaOffset(" + f.DisplayName() + "," + name_of(r) + "," + std::to_string(o) + ")");
  }
  void CfaRuleKind2(const linker::CfiFrame& f) override {
    calls.push_back("CfaRuleKind2(" + f.DisplayName() + ")");
  }
  void CfaExpression(const linker::CfiFrame& f, const linker::LocationExprRef&) override {
    calls.push_back("CfaExpression(" + f.DisplayName() + ")");
  }
  void CfaRuleKind4(const linker::CfiFrame& f) override {
    calls.push_back("CfaRuleKind4(" + f.DisplayName() + ")");
  }
  void RegRuleKind2(const linker::CfiResource& r) override {
    calls.push_back("RegRuleKind2(" + name_of(r) + ")");
  }
  void SameValue(const linker::CfiResource& r) override {
    calls.push_back("SameValue(" + name_of(r) + ")");
  }
  void RegOffsetRule(const linker::CfiResource& r, const linker::CfiFrame& f,
                     std::int32_t o) override {
    calls.push_back("RegOffsetRule(" + name_of(r) + "," + f.DisplayName() + "," +
                    std::to_string(o) + ")");
  }
  void RegisterRule(const linker::CfiResource& r, const linker::CfiResource& s) override {
    calls.push_back("RegisterRule(" + name_of(r) + "," + name_of(s) + ")");
  }
  void RegRuleKind5(const linker::CfiResource& r) override {
    calls.push_back("RegRuleKind5(" + name_of(r) + ")");
  }
  void RegExpressionRule(const linker::CfiResource& r, const linker::LocationExprRef&) override {
    calls.push_back("RegExpressionRule(" + name_of(r) + ")");
  }
  void RememberState() override { calls.push_back("RememberState"); }
  void RestoreState() override { calls.push_back("RestoreState"); }
  void SetCodeOffset(std::uint32_t o) override {
    calls.push_back("SetCodeOffset(" + std::to_string(o) + ")");
  }
};

// Resources of the test register set, by index.
enum : std::uint8_t { PC = 0, SP = 1, A = 2, HL = 3, H = 4, L = 5, LR = 6 };

// NAMES 0 (sub tag 5): frame 0 the stack frame of SP; PC (flagged), SP, A,
// HL made of H and L, LR; all of tag 0.
inline Bytes names_payload(std::uint8_t number = 0) {
  return {0x05, number, 0x01, 0x00, 0x00,                  // number, version, no parent, tag 0
          0x01, 0x00, SP, 0x00,                            // frames: stack frame of SP
          0x07, 0xFE,                                      // 7 resources, all default tag
          0x01, 0x00,                                      // PC is flagged
          2, 'P', 'C', 2, 'S', 'P', 1, 'A', 2, 'H', 'L', 1, 'H', 1, 'L', 2, 'L', 'R',
          0x02, HL, H, L, 0x00};                           // HL = H, L
}

// A COMMON (sub tag 2), CA 1, DA 1, return address PC.
inline Bytes common_payload(std::uint8_t number, const char* augmentation, std::uint8_t flags,
                            std::uint8_t names, const Bytes& instructions,
                            std::uint8_t return_address = PC) {
  Bytes bytes = {0x02, number, 0x01, 5};
  for (int i = 0; i < 5; ++i) bytes.push_back(static_cast<std::uint8_t>(augmentation[i]));
  for (std::uint8_t b : {std::uint8_t{0x01}, std::uint8_t{0x01}, return_address, std::uint8_t{0x00},
                         flags, names}) {
    bytes.push_back(b);
  }
  bytes.insert(bytes.end(), instructions.begin(), instructions.end());
  return bytes;
}

// Frame data (sub tag 3) over COMMON number, code size 16, no function.
inline Bytes frame_payload(std::uint8_t common, const Bytes& instructions) {
  Bytes bytes = {0x03, common, 0x10, 0x00};
  bytes.insert(bytes.end(), instructions.begin(), instructions.end());
  return bytes;
}

inline std::vector<std::string> calls_of(const linker::OgCallFrameInfoData& stream) {
  RecordingBuilder recorder;
  linker::replay_all(stream, recorder);
  return recorder.calls;
}

inline std::vector<std::string> initial_calls(const linker::CfiCommon& common) {
  RecordingBuilder recorder;
  common.ReplayInitial(recorder);
  return recorder.calls;
}

}  // namespace cfi_test
