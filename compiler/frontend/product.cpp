#include "compiler/frontend/product.h"

#include <cstdio>

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/target_record.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// At most 63 characters once formatted (a field of the product information).
constexpr const char* kNoticeFormat = "Copyright 1988-%s Vyr Systems";
constexpr const char* kPartnerNoticeFormat = "Licensed edition, copyright %s";

}  // namespace

std::string notice_line(const char* year) {
  char text[64];
  std::snprintf(text, sizeof text, kNoticeFormat, year != nullptr ? year : "");
  return text;
}

std::string product_notice() {
  CfeData record{};
  CfeBehaviour behaviour{};
  default_cfe_data_M00(&record, 1);
  target_cfe_data_P00(&record, &behaviour, 1);
  return notice_line(record.notice_year);
}

void print_sign_on_M00(const char* extra) {
  const CfeData& cfe = run().cfe;
  console_text("\n    Vyr %s C-Compiler V%s/%s\n", cfe.family, cfe.revision, kHostWord);
  if (extra != nullptr) console_text("    %s\n", extra);
  if (cfe.partner_notice_1 || cfe.partner_notice_2 || cfe.partner_notice_3) {
    console_text("    ");
    console_text(kPartnerNoticeFormat, cfe.notice_year);
    console_text("\n");
  }
  console_text("    %s\n\n", notice_line(cfe.notice_year).c_str());
}

}  // namespace compiler
