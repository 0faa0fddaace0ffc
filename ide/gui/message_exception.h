// An exception that carries a message meant for the user and can show it.
#pragma once

#include "platform/mfc_lite.h"

class MFC_LITE_SHARED CGiMessageException {
 public:
  explicit CGiMessageException(const CString& message) : message_(message) {}
  CGiMessageException(const CGiMessageException&) = default;
  virtual ~CGiMessageException();

  // A modal box with the exclamation icon and one OK button; an empty
  // message shows nothing.
  virtual void ReportError();
  virtual CString GetMessage() const { return message_; }
  virtual void SetMessage(const CString& message) { message_ = message; }

 private:
  CString message_;
};
