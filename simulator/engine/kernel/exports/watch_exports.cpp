// The driver's exports of the watch, symbol, locals and source windows. The
// work is the debugger side's (simulator/debugger/watch/); these only keep
// every error inside the driver.
#include "platform/export.h"
#include "simulator/debugger/watch/locals.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/debugger/watch/symbol_exports.h"
#include "simulator/engine/kernel/rimz80_host.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace {

// Lets the host's watch, symbol, locals and source windows call the debugger side without an error
// crossing the driver's boundary. An export with a result goes through one template, which stores
// the fallback first and overwrites it only once the body has returned, so an interrupted call
// yields 0 or null. The body is a lambda over the export's own arguments and runs at once, inside
// the guard, so capturing them by reference is sound. The wrappers keep no state between calls.
template <class Result, class Body>
Result guarded(const char* name, Result fallback, Body&& body) {
  Result result = fallback;
  rimz80::export_guard(name, [&] { result = body(); });
  return result;
}

}  // namespace

// The result type is spelt out because the fallback 0 would otherwise deduce Result as int, and
// the answer would pass through a wider type than the export returns.
Z80_EXPORT uint16_t GetSymbolInfo_M32(const char* text, symbol_info_M32* record) {
  return guarded<uint16_t>("GetSymbolInfo_M32", 0,
                           [&] { return rimz80::GetSymbolInfo_M32(text, record); });
}

Z80_EXPORT uint16_t GetChildInfo_M32(const char* text, uint32_t index, symbol_info_M32* record) {
  return guarded<uint16_t>("GetChildInfo_M32", 0,
                           [&] { return rimz80::GetChildInfo_M32(text, index, record); });
}

Z80_EXPORT uint16_t GetSymbolValue_M32(const char* text, const char* format, char* output) {
  return guarded<uint16_t>("GetSymbolValue_M32", 0,
                           [&] { return rimz80::GetSymbolValue_M32(text, format, output); });
}

// The output buffer travels without a size, so nothing can be checked here about the room in it.
Z80_EXPORT uint16_t SetSymbolValue_M32(const char* left, const char* right, const char* format,
                                       char* output) {
  return guarded<uint16_t>("SetSymbolValue_M32", 0,
                           [&] { return rimz80::SetSymbolValue_M32(left, right, format, output); });
}

Z80_EXPORT uint16_t GetSymbolType_M32(const char* text, char* output) {
  return guarded<uint16_t>("GetSymbolType_M32", 0,
                           [&] { return rimz80::GetSymbolType_M32(text, output); });
}

Z80_EXPORT int GetLocalInfo_M30(int index, int frame, rimz80_local_info* record) {
  return guarded<int>("GetLocalInfo_M30", 0,
                      [&] { return rimz80::GetLocalInfo_M30(index, frame, record); });
}

// With no result there is no fallback to hold, and a void Result could not be stored in the
// template's local, so this one calls export_guard directly.
Z80_EXPORT void ReportFileDisplayAttributes_M21(const char* file, uint8_t* marks, int count) {
  rimz80::export_guard("ReportFileDisplayAttributes_M21",
                       [&] { rimz80::ReportFileDisplayAttributes_M21(file, marks, count); });
}

Z80_EXPORT const char* ReportCursorStatement_M21(const char* file, const char* line_text, int line,
                                                 int column, rimz80_cursor_statement* record) {
  // Deduced from nullptr, Result would be std::nullptr_t and could not take the returned string,
  // hence the explicit pointer type.
  return guarded<const char*>("ReportCursorStatement_M21", nullptr, [&] {
    return rimz80::ReportCursorStatement_M21(file, line_text, line, column, record);
  });
}

// The parameter named unused is still forwarded, so the value the host passes does reach the
// debugger side.
Z80_EXPORT int ReportLineAttribute_M21(const char* file, const char* line_text, int line, int unused,
                                       rimz80_line_attribute* records) {
  return guarded<int>("ReportLineAttribute_M21", 0, [&] {
    return rimz80::ReportLineAttribute_M21(file, line_text, line, unused, records);
  });
}

Z80_EXPORT int GetFileFunctions_M21(const char* file, rimz80_file_function* record) {
  return guarded<int>("GetFileFunctions_M21", 0,
                      [&] { return rimz80::GetFileFunctions_M21(file, record); });
}

Z80_EXPORT int getAddressInfo_M21(const char* text, rimz80_address_info* record) {
  return guarded<int>("getAddressInfo_M21", 0,
                      [&] { return rimz80::getAddressInfo_M21(text, record); });
}
