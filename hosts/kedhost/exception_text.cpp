/*
 * Rethrows the exception being handled and picks its text by type, so it must be called from
 * inside a handler: with none active, the bare throw ends the program.
 */
#include <exception>

#include "hosts/kedhost/commands.h"

namespace kedhost {

std::string current_exception_text() {
  try {
    throw;
  } catch (const CGiMessageException& e) {
    return e.GetMessage().str();
  } catch (const char* text) {
    return text != nullptr ? text : "(null)";
  } catch (const CArchiveException&) {
    return "end of data";
  } catch (const CFileException& e) {
    return "cannot use file " + e.m_strFileName.str();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace kedhost
