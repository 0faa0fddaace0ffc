/*
 * Checks the modifier given with an output format against that format's table and ends the run
 * with a listing when it is unknown. Each public parser passes its table to check_modifiers, which
 * returns null only when no modifier was given. The Intel parsers only validate, while the Vorda
 * one also stores a version in the record.
 */
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/formats/format_variant.h"
#include "linker/formats/format_variant_parsers.h"
#include "linker/driver/text_sink.h"

namespace linker {
namespace {

constexpr FormatModifier kIntelStandardModifiers[] = {
    {'0', 0, "End only with :00000001FF"},
    {'1', 1, "End with PGMENTRY, else :00000001FF"},
};

constexpr FormatModifier kIntelExtendedModifiers[] = {
    {'0', 0, "Segmented variant"},
    {'1', 1, "32-bit linear variant"},
};

constexpr FormatModifier kVordaModifiers[] = {
    {'#', 0, "Old VORDA version"},
};

// The version index of the old Vorda format.
constexpr std::int32_t kOldVordaVersion = 1;

// The -1 for other characters keeps a modifier such as '#' from being chosen by number.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The modifier the record asks for, or null when it names none of the list.
// A number given with "-Y" selects the character modifier of that digit.
template <int N>
const FormatModifier* chosen_modifier(const FormatModifier (&list)[N], const VariantRecord& record) {
  // The tables hold only characters and numbers, so a variant given as text is rejected as
  // unknown.
  if (record.text) return nullptr;
  for (const FormatModifier& modifier : list) {
    // A character takes precedence: once one is set, the number is not consulted.
    if (record.character != 0) {
      if (modifier.character == record.character) return &modifier;
      continue;
    }
    const std::int32_t wanted =
        modifier.character != 0 ? hex_value(modifier.character) : modifier.number;
    // For number 1 the entry '1' matches through its digit value. The test for a negative value
    // matters because an unset number is -1 too.
    if (wanted >= 0 && wanted == record.number) return &modifier;
  }
  return nullptr;
}

template <int N>
const FormatModifier* check_modifiers(const FormatModifier (&list)[N], VariantRecord& record) {
  if (!variant_given(record)) return nullptr;
  const FormatModifier* modifier = chosen_modifier(list, record);
  if (modifier == nullptr) format_variant_error(list, N, record, false);
  return modifier;
}

}  // namespace

bool variant_given(const VariantRecord& record) {
  if (record.character != 0 || record.text) return true;
  // "-Y" with a number of more than one digit sets the number alone.
  return record.option != nullptr && std::string(record.option) == "-Y" && record.number != -1;
}

void format_variant_error(const FormatModifier* modifiers, int count, const VariantRecord& record,
                          bool several) {
  diag_text_arg(3, record.option != nullptr ? record.option : "");
  diag_text_arg(4, record.argument);
  TextSink* sink = sink_open_string();
  if (modifiers == nullptr || count == 0) {
    sink_append(sink, "No format variants exist for this format");
  } else {
    sink_append(sink, "\nAvailable modifiers for this format:\n");
    for (int i = 0; i < count; ++i) {
      const FormatModifier& m = modifiers[i];
      if (m.character != 0) {
        sink_printf(sink, "  %c  ", m.character);
      } else {
        // Going through 32 bits keeps a negative number at eight hexadecimal digits where long is
        // wider.
        sink_printf(sink, "  %-3lX", static_cast<unsigned long>(static_cast<std::uint32_t>(m.number)));
      }
      sink_printf(sink, " %s\n", m.description);
    }
    if (several && count >= 2) {
      sink_append(sink,
                  "\nSeveral modifiers can be combined: give their characters one after the\n"
                  "other after -y, or add their hexadecimal numbers after -Y.\n");
    }
  }
  // The text is copied out before the sink is closed, as the report below still needs it.
  const std::string text = sink_get_string(sink);
  sink_close(sink);
  report_error_text(81, text.c_str());
  // Under "-B" the error alone would let the run go on.
  fatal_exit();
}

void intel_standard_variants(VariantRecord& record) {
  check_modifiers(kIntelStandardModifiers, record);
}

void intel_extended_variants(VariantRecord& record) {
  check_modifiers(kIntelExtendedModifiers, record);
}

void vorda_variants(VariantRecord& record) {
  // Null means that no modifier was given, and vorda_version then keeps its value.
  if (check_modifiers(kVordaModifiers, record) != nullptr) record.vorda_version = kOldVordaVersion;
}

}  // namespace linker
