/*
 * Shows an exception's message to the user, unless it is empty.
 */
#include "ide/gui/message_exception.h"

CGiMessageException::~CGiMessageException() = default;

void CGiMessageException::ReportError() {
  if (message_.IsEmpty()) return;
  AfxMessageBox(message_, MB_OK | MB_ICONEXCLAMATION);
}
