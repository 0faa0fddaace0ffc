/*
 * Formats the assembler's sign-on, version, notice and product texts from the constants in
 * product_texts.h. The year is held in year_text and reaches both the notice and the sign-on,
 * which prints the notice below its first line; the version text also depends on
 * options().fixed_date.
 */
#include "assembler/product.h"

#include <cstdio>
#include <cstring>

#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/product_texts.h"
#include "runtime/tool_host.h"

namespace assembler {
namespace {

const char* year_text = kDefaultYearText;

}  // namespace

// Keeps the pointer, not a copy, so the string must outlive its use here.
void set_year_text_A40(const char* year) { year_text = year; }
void reset_product_texts_A01() { year_text = kDefaultYearText; }

std::string notice_text_A01() {
  char text[PROD_INFO_FIELD];
  std::snprintf(text, sizeof text, kNoticeFormat, year_text);
  return text;
}

void print_sign_on_A01() {
  console_text(kSignOnFormat, kProcessorName, kVersion, kEdition, kHostWord);
  console_text("    %s\n", notice_text_A01().c_str());
}

std::string version_text_A01() {
  char text[64];
  if (options().fixed_date)
    std::snprintf(text, sizeof text, kVersionTextFormat, kFixedVersion, kFixedEdition, kFixedHostWord);
  else
    std::snprintf(text, sizeof text, kVersionTextFormat, kVersion, kEdition, kHostWord);
  return text;
}

std::string product_line_A01() {
  char text[PROD_INFO_FIELD];
  std::snprintf(text, sizeof text, kProductLineFormat, kProcessorName, kVersion, kEdition);
  return text;
}

}  // namespace assembler
