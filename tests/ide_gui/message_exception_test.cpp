/*
 * Checks that a message exception shows its text in a message box, stays silent when the text is
 * empty, and can be copied and changed without touching the original.
 */
#include "ide/gui/message_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiMessageException, ReportErrorShowsAnExclamationBoxUnlessEmpty) {
  std::string shown;
  unsigned flags = 0;
  auto old = mfc_lite::SetMessageBoxHook([&](const std::string& text, unsigned style) {
    shown = text;
    flags = style;
    return IDOK;
  });
  CGiMessageException error("Disk full");
  CGiMessageException copy(error);
  copy.ReportError();
  EXPECT_EQ(shown, "Disk full");
  EXPECT_EQ(flags, 0x30u);

  shown = "untouched";
  CGiMessageException empty("");
  empty.ReportError();
  EXPECT_EQ(shown, "untouched");

  copy.SetMessage("other");
  EXPECT_EQ(copy.GetMessage(), "other");
  EXPECT_EQ(error.GetMessage(), "Disk full");
  // The hook refers to local variables, so it must be gone before they are.
  mfc_lite::SetMessageBoxHook(std::move(old));
}

}  // namespace
