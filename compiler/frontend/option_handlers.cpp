#include "compiler/frontend/option_handlers.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "compiler/frontend/files.h"
#include "compiler/frontend/symbol_tree.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "runtime/toolshared/listing_options.h"

namespace compiler {
namespace {

constexpr int kAccepted = 0;
constexpr int kInvalid = 1;
constexpr std::int64_t kLargest31 = 0x7FFFFFFF;

CfeData& cfe() { return run().cfe; }
OptionVariables& vars() { return run().options; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from p on; false when the value leaves 31 bits. p is left
// on the first non-digit.
bool read_decimal(const char*& p, std::int32_t& value) {
  std::int64_t v = 0;
  for (; is_digit(*p); ++p) {
    v = v * 10 + (*p - '0');
    if (v > kLargest31) return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

bool name_character(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') return true;
  return !first && is_digit(c);
}

}  // namespace

int global_typecheck_option(const char* argument) {
  cfe().type_info = 1;
  for (const char* p = argument; *p != '\0'; ++p) {
    switch (*p) {
      case 'O': cfe().type_info = 0; break;
      case 'A': ++cfe().kr_depreciate; break;
      case '#': {
        ++p;
        std::int32_t value = 0;
        if (!read_decimal(p, value) || *p != '\0') return kInvalid;
        vars().expected_module_crc = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | 0x80000000u);
        return kAccepted;
      }
      default: return kInvalid;
    }
  }
  return kAccepted;
}

int single_precision_option(const char* argument) {
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p == 'd')
      cfe().double_is_64 = 0;
    else if (*p == 'i')
      cfe().int_is_long = 0;
    else
      return kInvalid;
  }
  return kAccepted;
}

int alignment_size_option(const char* argument) {
  int size = 0;
  switch (argument[0]) {
    case '1': size = 1; break;
    case '2': size = 2; break;
    case '4': size = 4; break;
    default: return kInvalid;
  }
  if (argument[1] != '\0' || size < cfe().align_min || size > cfe().align_max) return kInvalid;
  cfe().align_size = static_cast<std::int16_t>(size);
  return kAccepted;
}

int warnings_option(const char* argument) {
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p != 's' && *p != 'S') return kInvalid;
    cfe().warnings_on = 1;
    cfe().warnings_status = 1;
  }
  return kAccepted;
}

int optimize_option(const char* argument) {
  CfeData& r = cfe();
  r.opt_level = 0;
  r.opt_digit_a = 0;
  r.opt_digit_c = 0;
  bool digit = false;
  for (const char* p = argument; *p != '\0'; ++p) {
    char c = *p;
    if (is_digit(c)) {
      if (digit) return kInvalid;
      digit = true;
      r.opt_level = c - '0';
      if (c != '0') r.opt_digit_a = r.opt_digit_c = 1;
    } else if (c == 'A') {
      r.opt_digit_a = 1;
      r.opt_upper_mask |= 1u << 0;
    } else if (c == 'C') {
      r.opt_digit_c = 1;
      r.opt_upper_mask |= 1u << 2;
    } else if (c == 'S' || c == 'Z') {
    } else if (c >= 'A' && c <= 'Z') {
      r.opt_upper_mask |= 1u << (c - 'A');
    } else if (c >= 'a' && c <= 'z') {
      r.opt_lower_mask |= 1u << (c - 'a');
    } else {
      return kInvalid;
    }
  }
  if (!digit) {
    r.opt_level = 3;
    r.opt_digit_a = r.opt_digit_c = 1;
  }
  return kAccepted;
}

int stack_size_option(const char* argument) {
  CfeData& r = cfe();
  const char* p = argument;
  std::int32_t value = 0;
  bool digits = is_digit(*p);
  if (!read_decimal(p, value) || *p != '\0') return kInvalid;
  if (r.WRKSEG) {
    std::int32_t size = digits ? value : r.wrkseg_default;
    if (size > r.wrkseg_max) return kInvalid;
    r.wrkseg_size = static_cast<std::int16_t>(size);
  }
  if (r.STACK_MAX) {
    std::int32_t size = digits ? value : r.stack_max_default;
    if (size < 32 || size > 32767) return kInvalid;
    r.stack_max = size;
  }
  if (r.STACK_OPT) r.stack_opt_size = value;
  return kAccepted;
}

int debug_output_option(const char* argument) {
  CfeData& r = cfe();
  for (const char* p = argument; *p != '\0'; ++p) {
    char c = *p;
    if (c == '0' || c == '1' || c == '2') {
      if (r.debug_flags & 0x3) return kInvalid;
      r.debug_flags |= (c - '0') + 1;
      if (c == '1' && (p[1] == '=' || p[1] == '#')) {
        if (p[2] < '1' || p[2] > '3') return kInvalid;
        vars().debug_level = p[2] - '0';
        p += 2;
      }
    } else if (c == 'i') {
      r.debug_flags |= 0x8;
    } else if (c == 'n') {
      r.debug_flags |= 0x4;
    } else if (c == 'r') {
      r.debug_flags |= 0x10;
    } else {
      return kInvalid;
    }
  }
  if ((r.debug_flags & 0x3) == 0) r.debug_flags |= 1;
  return kAccepted;
}

int cross_reference_option(const char* argument) {
  for (const char* p = argument; *p != '\0'; ++p) {
    switch (*p) {
      case 'D': ++vars().xref_defines; break;
      case 'F': ++vars().xref_functions; break;
      case 'T': ++vars().xref_typedefs; break;
      case '2': ++vars().xref_dual_space; break;
      default: return kInvalid;
    }
  }
  return kAccepted;
}

int page_length_option(const char* argument) {
  return toolshared::set_page_length_option(argument, vars().page_lines);
}

int tab_size_option(const char* argument) { return toolshared::set_tab_option(argument, vars().tab_size); }

// "-DSYMB", "-DSYMB=xx", "-DSYMB#xx" and "-USYMB".
int define_option(const char* argument) {
  bool define = vars().define_pending != 0;
  vars().define_pending = 0;
  const char* p = argument;
  for (; *p != '\0'; ++p) {
    if (name_character(*p, p == argument)) continue;
    if (define && p != argument && (*p == '=' || *p == '#')) break;
    return kInvalid;
  }
  std::string name(argument, p);
  if (!define) return undefine_macro(name.c_str()) ? kAccepted : kInvalid;
  const char* value = *p != '\0' ? p + 1 : "1";
  // A second definition of a name replaces the first and is still refused.
  return define_macro(name.c_str(), value) ? kInvalid : kAccepted;
}

int module_name_option(const char* argument) {
  vars().module_name = argument;
  return kAccepted;
}

int code_segment_option(const char* argument) {
  vars().code_segment_name = argument;
  return kAccepted;
}

int include_prefix_option(const char* argument) { return add_include_prefix_M03(argument); }

int command_file_option(const char* argument) { return read_command_file(argument); }

int standard_input_option(const char*) { return open_source_file_M03(nullptr); }

int object_file_option(const char* argument) {
  open_output_named(Output::object, argument);
  return kAccepted;
}

int object_prefix_option(const char* argument) {
  open_output_in(Output::object, argument);
  return kAccepted;
}

int list_file_option(const char* argument) {
  open_output_named(Output::list, argument);
  return kAccepted;
}

int list_prefix_option(const char* argument) {
  open_output_in(Output::list, argument);
  return kAccepted;
}

int asm_file_option(const char* argument) {
  open_output_named(Output::assembler, argument);
  return kAccepted;
}

int asm_prefix_option(const char* argument) {
  open_output_in(Output::assembler, argument);
  return kAccepted;
}

int preprocessor_file_option(const char* argument) {
  open_output_named(Output::preprocessor, argument);
  return kAccepted;
}

int preprocessor_prefix_option(const char* argument) {
  open_output_in(Output::preprocessor, argument);
  return kAccepted;
}

int target_u_option(const char* argument) {
  auto hook = run().behaviour.generic_u_option;
  return hook != nullptr ? hook(argument) : kInvalid;
}

int target_option_2(const char* argument) {
  auto hook = run().behaviour.generic_option_2;
  return hook != nullptr ? hook(argument) : kInvalid;
}

int target_h_option(const char* argument) {
  auto hook = run().behaviour.h_option;
  return hook != nullptr ? hook(argument) : kAccepted;
}

}  // namespace compiler
