/*
 * Redirects the misuse reports into one string that all captures share and that each new capture
 * empties, and builds pointer values and word texts for the tests.
 */
#include "values_test_support.h"

#include <cstdio>

#include "simulator/debugger/const_folding.h"

namespace debugger::test {

namespace {

std::string captured;

void capture(const char* piece) { captured += piece; }

}  // namespace

ReportCapture::ReportCapture() {
  captured.clear();
  // The previous output is kept for the destructor to restore.
  previous_ = set_const_folding_output(capture);
}

ReportCapture::~ReportCapture() { set_const_folding_output(previous_); }

std::string ReportCapture::text() const { return captured; }

SsValue pointer(TypeObject which, std::int64_t address) {
  return value_of_type(&type_object(which), address);
}

std::string words_of(const SsValue& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%08x %08x %08x %08x %08x", v.words[4], v.words[3], v.words[2],
                v.words[1], v.words[0]);
  return text;
}

}  // namespace debugger::test
