// The explanation of a failed range check: where "$" is, the expression
// with its value, and the range it had to lie in.
#include <cstdio>
#include <optional>
#include <string>

#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/output/dump_context.h"
#include "linker/output/dump_position.h"
#include "linker/output/dump_values.h"
#include "linker/output/symbolic_message.h"
#include "linker/placement/segment_bounds.h"
#include "linker/placement/stack_handler.h"

namespace linker {
namespace {

constexpr char kContinuation[] = "            ";

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// "label", "label + 0x3" and the address in brackets; the address alone
// when no label lies at or below it.
std::string label_at(const char* label, const CheckedInt64& label_value, const CheckedInt64& at) {
  const std::string address = hex(at.ToUnsigned32());
  if (label == nullptr || *label == '\0' || at < label_value) return address;
  const CheckedInt64 distance = at - label_value;
  std::string text = label;
  if (!distance.IsZero()) text += " + " + hex(distance.ToUnsigned32());
  return text + " [" + address + "]";
}

std::string module_line(const module_record* module) {
  return std::string(kContinuation) + "in module \"" + module_name_text(module) + "\" (" +
         module_file_path(module) + "),\n";
}

std::string where_text(const dump_context& context, const module_record* module) {
  if (context.absolute) {
    const CheckedInt64 at = context.absolute_address.offset;
    const entry_record* entry = nullptr;
    const char* label = nearest_module_label(module, at, &entry);
    const CheckedInt64 label_value = entry != nullptr ? entry->value.offset : CheckedInt64();
    return "  Where $ = " + label_at(label, label_value, at) + "\n" + module_line(module) +
           kContinuation + "absolute code\n";
  }
  const std::uint32_t number = context.current_part;
  if (number >= context.parts.size() || context.parts[number] == nullptr) return std::string();
  const segment_record* part = context.parts[number];
  const CheckedInt64 at = context.part_addresses[number].offset;
  AreaAddress label_address;
  const char* label = nearest_part_label(part, at, &label_address);
  const std::string segment =
      part->name_node != nullptr && part->name_node->name != nullptr ? part->name_node->name : "";
  return "  Where $ = " + label_at(label, label_address.offset, at) + "\n" + module_line(module) +
         kContinuation + "offset " + hex((at - part->address.offset).ToUnsigned32()) +
         " in segment part " + std::to_string(number) + ", segment " + segment + "\n";
}

}  // namespace

bool build_operand_context_text(std::int32_t value, std::int32_t, std::int32_t high,
                                std::int32_t low, OutputFilterM08* filter,
                                vorda_read_state_M08& state, std::uint32_t check_number,
                                std::string& text) {
  const std::string& stack_error = stack_error_text();
  if (!stack_error.empty() && stack_error.front() == '\x01') {
    text = stack_error.substr(1);
    return true;
  }
  // An expression whose start the replay cannot reach still gets its
  // report, with the value standing for the expression.
  const std::optional<std::string> expression =
      construct_symbolic_message(state, filter, check_number);
  if (expression.has_value() && expression->empty()) return false;
  const std::string what =
      expression.has_value() ? *expression : hex_literal_text(static_cast<std::uint32_t>(value));

  text.clear();
  const module_record* module = dumped_module();
  if (const dump_context* context = dumped_context(); context != nullptr && module != nullptr) {
    text += where_text(*context, module);
  }
  text += "  What: " + what + " [" + hex(static_cast<std::uint32_t>(value)) + "]\n";
  char range[64];
  std::snprintf(range, sizeof range, "  Allowed range: 0x%X - 0x%X\n",
                static_cast<unsigned>(low), static_cast<unsigned>(high));
  text += range;
  return true;
}

}  // namespace linker
