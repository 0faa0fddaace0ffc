// An MDI document template for applications that register several templates
// with one resource id: they share one menu and one accelerator table, which
// live until the last template of that id goes.
#pragma once

#include "platform/fake_window.h"

class CGmSharedRsrcDocTemplate : public CMultiDocTemplate {
 public:
  explicit CGmSharedRsrcDocTemplate(UINT resource_id);
  ~CGmSharedRsrcDocTemplate() override;
  CGmSharedRsrcDocTemplate(const CGmSharedRsrcDocTemplate&) = delete;
  CGmSharedRsrcDocTemplate& operator=(const CGmSharedRsrcDocTemplate&) = delete;

  // Whether the shared table exists (exactly while a template lives).
  static bool HasSharedTable();
};
