// The assembler's own options, in registration order (which is also the
// order of the usage text). In usage texts the byte 0x01 stands for the
// object file extension and 0x02 for the source file extension.
#pragma once

#include <cstdint>

#include "assembler/option_handlers.h"
#include "assembler/option_state.h"
#include "assembler/options.h"

namespace assembler {

// Selects the branch of register_options_A01 that turns a table row into entries. A
// listing_letters row gets its usage text from kListingUsage. A processor_choice row contributes
// only its variable: the flags and handler of its entries are set by add_choice_option_A01, so
// changing them in the row has no effect. A console_only row is skipped unless the run profile is
// the console program's.
enum class OptionKind {
  plain,
  listing_letters,   // usage text chosen by the target's limits
  processor_choice,  // one entry per processor
  console_only,      // only the console program has it
};

// One row of the table. Where usage is given, it must start with the dash and the letter, since
// the letter is taken from its second character. A null handler means that the option works
// through its variable alone, as -b and -B do; -D uses both. The variable is toggled, so one that
// starts at 1, such as program_module or list_header, is switched off by giving the option.
struct OptionSpec {
  OptionKind kind;
  const char* usage;
  std::uint32_t flags;
  OptionHandler handler;
  int* variable;
};

// "-c" usage texts, indexed by the target limits' bits 0 (no cycle counts)
// and 1 (no structured assembly).
inline constexpr const char* kListingUsage[4] = {
    "-c{DSEAOMCI}   Listing options\n"
    "\t\t D: Disable listing,             S: No structured asm. list\n"
    "\t\t E: Disable macro expansion,     A: List only assembled part \n"
    "\t\t O: List several lines of code,  M: List Macro definition\n"
    "\t\t C: List total Cycle count,      I: List individual Cycle count",
    "-c{DSEAOM}    Listing options\n"
    "\t\t D: Disable listing,             S: No structured asm. list\n"
    "\t\t E: Disable macro expansion,     A: List only assembled part \n"
    "\t\t O: List several lines of code,  M: List Macro definition",
    "-c{DEAOMCI}    Listing options\n"
    "\t\t D: Disable listing,\n"
    "\t\t E: Disable macro expansion,     A: List only assembled part \n"
    "\t\t O: List several lines of code,  M: List Macro definition\n"
    "\t\t C: List total Cycle count,      I: List individual Cycle count",
    "-c{DEAOM}     Listing options\n"
    "\t\t D: Disable listing,\n"
    "\t\t E: Disable macro expansion,     A: List only assembled part \n"
    "\t\t O: List several lines of code,  M: List Macro definition",
};

// The '?' is replaced by each choice's key and the choice's text goes to the end, giving "-v0",
// the padding and "Select processor option: z80 (default)" for the first one.
inline constexpr const char* kProcessorChoicePrefix = "-v?           Select processor option: ";
// The first character of each piece is the key typed after -v, and the position in the list is the
// number stored in OptionState::processor: "164180" is key "1" at position 1. Reordering the
// pieces changes the stored numbers. The first piece is labelled as the default, so it must agree
// with the initial processor value 0.
inline constexpr const char* kProcessorChoices = "0z80,164180";

// The flags combine OptionFlag bits: 0x2614 for -o includes kApplyAfterParse, kGroupHead, kOnce
// and kNextWordArgument, while 0x2A28 for -D, -U and -I has no kOnce. The variables are addresses
// inside g_option_state, which stay valid because a reset assigns to that object in place. The two
// -D rows differ only in their usage text. The -U row must keep its null variable, since
// define_option_A01 tells it from -D by define_marker still being 0.
inline constexpr OptionSpec kOptionTable[] = {
    {OptionKind::listing_letters, nullptr, 0x1A22, set_listing_options_A01, nullptr},
    {OptionKind::plain, "-o file       Put object  on: <file> <.\x01>", 0x2614, object_file_option,
     &g_option_state.object_name_given},
    {OptionKind::plain, "-Oprefix      Put object on: <prefix> <source> <.\x01>", 0x2452,
     object_prefix_option, &g_option_state.object_name_given},
    {OptionKind::plain, "-b            Make object a library module", 0x1A11, nullptr,
     &g_option_state.program_module},
    {OptionKind::processor_choice, nullptr, 0, choice_option_A01, &g_option_state.processor},
    {OptionKind::plain,
     "-ws           To make warnings generate exit code 1\n"
     "-wstring      Disable warnings\n"
     "\t\t string: <+|-,><+|-range><,+|-range>...\n"
     "\t\t range: low_warning_nr<-high_warning_nr>\n"
     "\t\t example: -w turns all warnings off\n"
     "\t\t          -w-,+10-12,+20 turns all but 10,11,12 and 20 off\n",
     0x1A12, warning_option, nullptr},
    {OptionKind::plain, "-d            Disable #ifdef,#endif matching", 0x1A12, ifdef_matching_option,
     &g_option_state.ifdef_matching},
    {OptionKind::plain, "-Enumber      Allow <number> errors", 0x1A12, error_limit_option, nullptr},
    {OptionKind::plain, "-f file       Extend command line with <file> <.xcl>", 0x1A24,
     command_file_option, nullptr},
    {OptionKind::plain, "-r            Enable debugger output in object", 0x1A12, debug_output_option,
     nullptr},
    {OptionKind::plain, "-B            Print debug info for assembler macros", 0x1A11, nullptr,
     &g_option_state.macro_trace},
    {OptionKind::plain,
     "-Mab          Change asm.macro argument quote chars,\n"
     " \t\t where a is start-of-quote and b is end-of-quote char.\n"
     " \t\t default is a == < and b == >.",
     0x1A12, set_macro_quotes_A01, nullptr},
    {OptionKind::plain, "-l file       Generate a list on: <file> <.lst>", 0x2614, list_file_option,
     nullptr},
    {OptionKind::plain, "-Lprefix      Generate a list on: <prefix> <source> <.lst>", 0x2452,
     list_prefix_option, nullptr},
    {OptionKind::plain, "-tn           Set tab spacing between 2 and 9 (default 8)", 0x1A18, tab_option,
     nullptr},
    {OptionKind::plain,
     "-x{DI2}       Generate cross-reference list\n"
     "\t\t D: Show all #defines, I: Show Internal table\n"
     "\t\t 2: Dual line space listing",
     0x1912, set_xref_options_A01, &g_option_state.cross_reference},
    {OptionKind::plain, "-X            Include unreferenced external symbols in output", 0x1911, nullptr,
     &g_option_state.declare_unused_externals},
    {OptionKind::plain, "-T            List 'active' lines only (#if etc. true)", 0x1911,
     active_lines_option, &g_option_state.active_lines_only},
    {OptionKind::plain, "-i            List #included files", 0x1911, nullptr,
     &g_option_state.list_included},
    {OptionKind::plain, "-pnn          Page listing with 'nn' lines/page (10-150)", 0x1518,
     page_length_option, nullptr},
    {OptionKind::plain, "-DSYMB        Equivalent to: #define SYMB 1", 0x2A28, define_option_A01,
     &g_option_state.define_marker},
    {OptionKind::plain, "-DSYMB=xx     Equivalent to: #define SYMB xx", 0x2A28, define_option_A01,
     &g_option_state.define_marker},
    {OptionKind::plain, "-USYMB        Equivalent to: #undef SYMB", 0x2A28, define_option_A01, nullptr},
    {OptionKind::plain, "-Iprefix      Add #include search prefix", 0x2A28, include_path_option,
     nullptr},
    {OptionKind::console_only, "-G            Open standard input as source", 0x1A11,
     standard_input_option, &g_option_state.source_files},
    {OptionKind::plain,
     "-s{+|-}       Set case sensitivity for user symbols\n"
     "\t\t -s and -s+ enables sensitivity, -s- disables it.",
     0x1A12, case_sensitivity_option, nullptr},
    {OptionKind::plain, "-S            Silent operation of assembler", 0x1A12, silent_option, nullptr},
    {OptionKind::plain, "-N            No header in listing", 0x1A11, nullptr, &g_option_state.list_header},
};

}  // namespace assembler
