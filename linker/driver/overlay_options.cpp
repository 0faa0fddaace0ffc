/*
 * Parses the text of "-a" into one shared settings record. handle_overlay_option walks the text
 * and hands each bracketed list or "#" declaration to a reader, which moves the same cursor on and
 * returns false once it has reported an error. Parsing stops at the first fault, and what was
 * stored before it stays. The record gathers over repeated options until reset_overlay_options
 * clears it.
 */
#include "linker/driver/overlay_options.h"

#include <cctype>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/string_table.h"

namespace linker {
namespace {

overlay_settings settings;

bool is_name_character(char c) {
  // The cast matters: isalnum is undefined for a negative char value other than EOF.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '?';
}

void faulty() { report_error(79); }

bool read_name(const char*& cursor, std::string& name) {
  const char* start = cursor;
  while (is_name_character(*cursor)) ++cursor;
  if (cursor == start) {
    faulty();
    return false;
  }
  if (static_cast<std::size_t>(cursor - start) > kMaxOverlayName) {
    report_error(80);
    return false;
  }
  name.assign(start, cursor);
  return true;
}

// One element: name, or module ":" (or "\") name.
bool read_function(const char*& cursor, overlay_function& function) {
  std::string first;
  if (!read_name(cursor, first)) return false;
  // Until a separator follows, the first name counts as the function; "m:f" then turns m into the
  // module.
  function = overlay_function{nullptr, intern_string(first)};
  if (*cursor != ':' && *cursor != '\\') return true;
  ++cursor;
  std::string second;
  if (!read_name(cursor, second)) return false;
  function = overlay_function{function.function, intern_string(second)};
  return true;
}

// Elements separated by "," up to the closing character, which is consumed
// unless it is "=" (the start of "=>"); a closing character of 0 lets the
// list run to the end of the text.
bool read_function_list(const char*& cursor, char closing, overlay_function_list& list) {
  while (true) {
    overlay_function function;
    if (!read_function(cursor, function)) return false;
    list.push_back(function);
    if (*cursor == ',') {
      ++cursor;
      continue;
    }
    if (*cursor == closing) {
      // "=" is left for read_declaration, which checks for "=>", and the end of the text must not
      // be stepped over.
      if (closing != '\0' && closing != '=') ++cursor;
      return true;
    }
    faulty();
    return false;
  }
}

// The side of a "#" declaration: "(" list ")" or a bare list up to the
// closing character.
bool read_declaration_side(const char*& cursor, char bare_closing, overlay_function_list& list) {
  if (*cursor == '(') {
    ++cursor;
    return read_function_list(cursor, ')', list);
  }
  return read_function_list(cursor, bare_closing, list);
}

// Reads into a local declaration, so a fault in either side stores nothing. "#a,b=>(c)i" sets a
// and b against c and leaves "i" for the caller, while a bare right side runs to the end of the
// text.
bool read_declaration(const char*& cursor) {
  overlay_declaration declaration;
  if (!read_declaration_side(cursor, '=', declaration.first)) return false;
  if (cursor[0] != '=' || cursor[1] != '>') {
    faulty();
    return false;
  }
  cursor += 2;
  if (!read_declaration_side(cursor, '\0', declaration.second)) return false;
  settings.declarations.push_back(std::move(declaration));
  return true;
}

}  // namespace

void handle_overlay_option(const char* argument) {
  diag_text_arg(4, argument);
  if (argument[0] == '\0') {
    settings.flags |= kOverlayAlone;
    return;
  }
  const char* cursor = argument;
  while (*cursor != '\0') {
    const char c = *cursor++;
    bool ok = true;
    switch (c) {
      case 'i': settings.flags |= kOverlayI; break;
      case 'w': settings.flags |= kOverlayW; break;
      case '(': ok = read_function_list(cursor, ')', settings.parenthesized); break;
      case '[': ok = read_function_list(cursor, ']', settings.bracketed); break;
      case '{': ok = read_function_list(cursor, '}', settings.braced); break;
      case '#': ok = read_declaration(cursor); break;
      default: faulty(); return;
    }
    if (!ok) return;
  }
}

const overlay_settings& static_overlay_settings() { return settings; }

void reset_overlay_options() { settings = overlay_settings{}; }

}  // namespace linker
