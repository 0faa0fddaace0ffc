/*
 * Parses the text of a checksum option into a request and keeps the accepted ones in option order.
 * The argument is cut at its first separator into a size and a rest, the rest at an "=" into
 * comma-separated fields and range text, and each field then goes to its own reader. A reader
 * reports its own error and returns false, which ends the parse at once. The request is filled in
 * a local object and stored only when every part was accepted, so a refused option leaves no trace
 * in the list.
 */
#include "linker/driver/checksum_requests.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/option_values.h"
#include "linker/placement/checksum_spec.h"

namespace linker {
namespace {

// Grows by push_back, so a reference to one element may dangle after a further option is handled.
std::vector<checksum_request> requests;

// Every complaint about the fields is error 106 with an explanation.
void bad(const std::string& explanation) { report_error_text(106, explanation.c_str()); }

// A whole field as a number: hexadecimal unless decimal or a leading ".".
bool field_number(std::string_view text, bool decimal, std::uint32_t& value) {
  std::string_view digits = text;
  // The dot overrides the default base for this field only: "10" reads as 16, ".10" as 10.
  if (!decimal && !digits.empty() && digits.front() == '.') {
    digits.remove_prefix(1);
    decimal = true;
  }
  const unsigned base = decimal ? 10 : 16;
  std::uint64_t number = 0;
  std::size_t used = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    number = number * base + static_cast<unsigned>(digit);
    // Before each step number is at most 0xFFFFFFFF, so times 16 plus 15 still fits in 64 bits.
    // Testing at every digit keeps a long field from wrapping round to a small value.
    if (number > 0xFFFFFFFFu) {
      bad("Number out of range: " + std::string(text));
      return false;
    }
    ++used;
  }
  // The loop stops at the first character that is no digit of the base, so a count short of the
  // length means trailing junk. The test for 0 catches an empty field and a lone ".".
  if (used == 0 || used != digits.size()) {
    diag_text_arg(5, decimal ? "Decimal" : "Hexadecimal");
    report_error_text(51, ("  \"" + std::string(text) + "\"").c_str());
    return false;
  }
  value = static_cast<std::uint32_t>(number);
  return true;
}

// The fields after the algorithm, split at ",".
std::vector<std::string> split_fields(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  // Empty fields are kept because their place tells their meaning: "1,,X" gives "1", "" and "X",
  // and a trailing comma gives a last empty field.
  while (true) {
    const std::size_t comma = text.find(',');
    fields.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

bool read_algorithm(std::string_view text, checksum_request& request) {
  if (text.empty()) {
    bad("  No algorithm specified");
    return false;
  }
  if (text.substr(0, 4) == "crc=") {
    request.algorithm = kChecksumCrcPolynomial;
    return field_number(text.substr(4), false, request.polynomial);
  }
  if (text == "sum") {
    request.algorithm = kChecksumSum;
  } else if (text == "crc16") {
    request.algorithm = kChecksumCrc16;
    request.polynomial = 0x11021;
  } else if (text == "crc32") {
    request.algorithm = kChecksumCrc32;
    request.polynomial = 0x4C11DB7;
  } else {
    bad("  Unknown algorithm: \"" + std::string(text) + "\"");
    return false;
  }
  return true;
}

bool read_flags(const std::string& flags, checksum_request& request) {
  bool complement_given = false;
  for (char c : flags) {
    if (c == '1' || c == '2') {
      // One digit at most is taken, so "12" and "11" are both refused, while a repeated "m" does
      // no harm. "2m" gives complement 2 with mirroring.
      if (complement_given) {
        bad("  More than one complement specifier: '" + flags + "'");
        return false;
      }
      complement_given = true;
      request.complement = static_cast<std::uint32_t>(c - '0');
    } else if (c == 'm') {
      request.mirror = true;
    } else {
      bad(std::string("  Unknown flag: '") + c + "'");
      return false;
    }
  }
  return true;
}

bool read_alignment(const std::string& text, checksum_request& request) {
  std::uint32_t alignment = 1;
  // An empty field keeps alignment 1, which becomes exponent 0.
  if (!text.empty() && !field_number(text, true, alignment)) return false;
  // Zero has no bit set and is refused here too. For a power of two the count of trailing zeros is
  // its exponent: 8 gives 3.
  if (!std::has_single_bit(alignment)) {
    bad("   Alignment is not a power of two: " + std::to_string(alignment));
    return false;
  }
  request.alignment_exponent = static_cast<std::uint8_t>(std::countr_zero(alignment));
  return true;
}

bool read_initial(std::string_view text, checksum_request& request) {
  if (text.empty()) return true;
  // The prefixes are read in this order only: "m#FF" sets both flags and the value 0xFF, while in
  // "#mFF" the "m" reaches the number reader and is refused. A prefix with no digits after it is
  // an error as well.
  if (text.front() == 'm') {
    request.initial_mirrored = true;
    text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == '#') {
    request.initial_bytewise = true;
    text.remove_prefix(1);
  }
  if (!field_number(text, false, request.initial)) return false;
  // Relies on request.size being set already. With size 1 the value FF passes and 100 is refused.
  const std::uint32_t limit = request.size == 1 ? 0xFFu : request.size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  if (request.initial > limit) {
    report_error(161);
    return false;
  }
  return true;
}

// "[(memory)]ranges" pieces separated by ";".
bool read_range_text(std::string_view text, checksum_request& request) {
  // The caller has cut off the first "=", so one found here is the second of "==".
  if (!text.empty() && text.front() == '=') {
    request.one_range_at_a_time = true;
    text.remove_prefix(1);
  }
  while (true) {
    const std::size_t semicolon = text.find(';');
    // A copy, since the readers below walk a null-terminated string and a view into the argument
    // would not end at the semicolon.
    const std::string piece(text.substr(0, semicolon));
    const char* cursor = piece.c_str();
    VoArea area;
    if (!read_memory_type_prefix(cursor, area) ||
        !read_range_and_segment_list(request.segments, cursor, request.ranges, area)) {
      bad("Problem in range list: \"" + piece + "\"");
      return false;
    }
    if (semicolon == std::string_view::npos) return true;
    text.remove_prefix(semicolon + 1);
  }
}

bool read_request(std::string_view argument, checksum_request& request) {
  const std::size_t size_end = argument.find_first_of(",=");
  const std::string_view size_text = argument.substr(0, size_end);
  std::uint32_t size = 0;
  if (!field_number(size_text, true, size)) return false;
  if (size != 1 && size != 2 && size != 4) {
    bad("  Size must be 1, 2, or 4: '" + std::string(size_text) + "'");
    return false;
  }
  // Stored before the fields are read because the limit on the initial value depends on it.
  request.size = static_cast<std::uint8_t>(size);
  std::string_view rest =
      size_end == std::string_view::npos || argument[size_end] != ',' ? std::string_view()
                                                                       : argument.substr(size_end + 1);
  // The algorithm "crc=" keeps its "=": the range text starts at the first
  // "=" after it.
  const std::size_t skip = rest.substr(0, 4) == "crc=" ? 4 : 0;
  // In "crc=1021=100-1FF" the search from index 4 finds the "=" at index 8, leaving "crc=1021" as
  // the algorithm. The first "=" found ends the fields, so no later field can contain one.
  const std::size_t equals = rest.find('=', skip);
  std::string_view range_text;
  const bool has_ranges = equals != std::string_view::npos;
  if (has_ranges) {
    range_text = rest.substr(equals + 1);
    rest = rest.substr(0, equals);
  }
  if (size_end != std::string_view::npos && argument[size_end] == '=') {
    bad("  No algorithm specified");
    return false;
  }
  const std::size_t algorithm_end = rest.find(',');
  if (!read_algorithm(rest.substr(0, algorithm_end), request)) return false;
  std::vector<std::string> fields;
  if (algorithm_end != std::string_view::npos) fields = split_fields(rest.substr(algorithm_end + 1));
  if (fields.size() > 5) {
    report_error(106);
    return false;
  }
  // Fills omitted trailing fields with empty strings, so the indexing below stays in bounds and an
  // omitted field acts like an empty one. The order is flags, symbol, segment, alignment, initial
  // value.
  fields.resize(5);
  if (!read_flags(fields[0], request)) return false;
  // An empty name leaves the default symbol in place, and symbol_not_given lets later code tell
  // that default from the same name written out.
  if (!fields[1].empty()) {
    request.symbol = fields[1];
    request.symbol_not_given = false;
  }
  if (!fields[2].empty()) request.segment = fields[2];
  if (!read_alignment(fields[3], request)) return false;
  if (!read_initial(fields[4], request)) return false;
  return !has_ranges || read_range_text(range_text, request);
}

}  // namespace

void handle_checksum_option(const char* argument) {
  // Both slots are set before parsing because the error 106 reports made further down do not set
  // them.
  diag_text_arg(3, "-J");
  diag_text_arg(4, argument);
  checksum_request request;
  if (!read_request(argument, request)) return;
  requests.push_back(std::move(request));
}

const std::vector<checksum_request>& checksum_requests() { return requests; }
bool checksum_commands_exist() { return !requests.empty(); }

void reset_checksum_requests() {
  requests.clear();
  reset_checksum_commands();
}

}  // namespace linker
