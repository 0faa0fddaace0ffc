// Format modifiers: what "-Y", "-y" and the ",variant" of "-O" hand to the
// output format they ride on, and how a format checks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace linker {

struct VariantRecord {
  char character = 0;               // 0: none
  bool relocation_areas = false;    // set by a parser whose format takes "-V" areas
  bool basemap = false;             // set for format code 51
  std::int32_t number = 0;          // "-Y" starts it at -1
  std::optional<std::string> text;  // a variant given as text
  const char* option = nullptr;     // "-O", "-Y" or "-y"
  std::string argument;             // the option's argument
  // The object-format version index a debug format was asked for with its
  // modifier (0: the format's own version).
  std::int32_t vorda_version = 0;
};

// True when an option gave the record a modifier.
bool variant_given(const VariantRecord& record);

// One modifier a format knows: a character, or (character 0) a number.
struct FormatModifier {
  char character;
  std::int32_t number;
  const char* description;
};

// Checks the modifiers of a request; reports one it does not know through
// format_variant_error.
using FormatVariantParser = void (*)(VariantRecord& record);

// Error 81 for the record's option and argument, with the format's
// modifiers listed (or "No format variants exist for this format" when the
// format has none); ends the run.
[[noreturn]] void format_variant_error(const FormatModifier* modifiers, int count,
                                       const VariantRecord& record, bool several);

}  // namespace linker
