// The compiler's option vocabulary: the rows register_options_M00 walks, in
// the order of the usage text. A row whose condition fails is not
// registered at all (no usage line, "No such option").
#include <cstdio>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/option_handlers.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"

namespace compiler {
namespace {

using Variable = std::int32_t* (*)(RunContext&);
using Condition = bool (*)(const RunContext&);

// Holds the option vocabulary as constant data and turns it into list nodes for a run.
// register_options_M00 tests each row's condition against the run context; register_row then
// resolves the variable's address, chooses the usage text by RowKind and calls add_option or
// add_choice_options. The conditions and texts come from the target record and its hooks, so these
// must be set before registration. A new kind also needs its own case in register_row, because
// that switch has no default and would register nothing for it.
enum class RowKind {
  plain,
  model_choices,      // one node per entry of the record's model list
  processor_choices,  // one node per entry of the processor list
  alignment_sizes,    // "-u%s" filled from the record
  target_u,           // the target's own usage text and hook
  target_2,
  target_h,           // "-h" with the record's text
};

// One constant row. It holds functions in place of addresses and results, so the same table serves
// any run context; register_row calls them when the row is registered.
struct OptionRow {
  // Character 1 becomes the node's option letter. Choice rows have '?' at character 2 for the
  // entry's letter, and the rows of target_u and target_2 leave the text null because the record
  // supplies it.
  const char* usage;
  RowKind kind;
  Condition registered;  // null: always
  // The two choice rows hold 0 here, since add_choice_options makes the flags of its nodes itself.
  std::uint32_t flags;
  Variable variable;     // null: none
  // Null in the choice rows, which get choice_handler_M00, and in plain rows that have just a
  // variable to set.
  OptionHandler handler;
};

// Flag words of the rows.
constexpr std::uint32_t kNoneOnceMemberParse = 0x1A11;
// 0x1612 = kApplyWhileParsing, kGroupHead, kNoRelation, kOnce and kOptionalArgument. The letters
// may be left out, so "-g" and "-gO" both have the right form.
constexpr std::uint32_t kLettersOnceHeadParse = 0x1612;
// 0x2614 = kApplyAfterParsing, kGroupHead, kNoRelation, kOnce and kNextWordArgument: the file name
// is a word of its own, as in "-o name".
constexpr std::uint32_t kWordOnceHeadAfter = 0x2614;
// 0x2452 = kApplyAfterParsing, kGroupHead, kExcludesHead, kOnce and kOptionalArgument. It is used
// for the prefix forms -O, -L, -A and -N, each placed directly after its file form, such as -O
// after -o.
constexpr std::uint32_t kLettersOnceExcludesHeadAfter = 0x2452;
// 0x1A18 = kApplyWhileParsing, kGroupMember, kNoRelation, kOnce and kRequiredArgument.
constexpr std::uint32_t kValueOnceMemberParse = 0x1A18;
// Differs from kValueOnceMemberParse in the low digit alone: 2 makes the argument optional where 8
// requires it.
constexpr std::uint32_t kLettersOnceMemberParse = 0x1A12;
// 0x1852 = kApplyWhileParsing, kGroupMember, kExcludesHead, kOnce and kOptionalArgument. The -z
// row has to stay behind -s, whose flags hold kGroupHead, for the exclusion to concern that pair.
constexpr std::uint32_t kSizeOptimize = 0x1852;
// 0x1A24 = kApplyWhileParsing, kGroupMember, kNoRelation, kRepeatable and kNextWordArgument.
// Unlike the other next-word flags here it is applied during parsing, and -f may be given more
// than once.
constexpr std::uint32_t kCommandFile = 0x1A24;
// 0x1912 = kApplyWhileParsing, kGroupMember, kRequiresHeadOrPrevious, kOnce and kOptionalArgument.
constexpr std::uint32_t kCrossReference = 0x1912;
// The relation of kCrossReference with kNoArgument in the low digit: -q, -T and -i are plain
// switches.
constexpr std::uint32_t kNeedsList = 0x1911;
// 0x1518 = kApplyWhileParsing, kGroupHead, kRequiresHeadOrPrevious, kOnce and kRequiredArgument.
// It both depends on what stands before it and opens a group, which the -F row joins.
constexpr std::uint32_t kPageLength = 0x1518;
// 0x1891 = kApplyWhileParsing, kGroupMember, kRequiresHead, kOnce and kNoArgument. The -F row
// follows the -p row, so moving either one changes which head is required.
constexpr std::uint32_t kFormfeed = 0x1891;
// 0x2A18 = kApplyAfterParsing, kGroupMember, kNoRelation, kOnce and kRequiredArgument: the -H and
// -R names are handled once the parse is over.
constexpr std::uint32_t kValueOnceMemberAfter = 0x2A18;
// 0x2A28 has kRepeatable where kValueOnceMemberAfter has kOnce, so a command line may hold many
// -D, -U and -I words.
constexpr std::uint32_t kValueRepeatMemberAfter = 0x2A28;

// The lambda captures nothing and so converts to a plain function pointer, which keeps the table
// constexpr. VAR(cfe.promable) yields &r.cfe.promable for the context it is given.
#define VAR(expr) [](RunContext& r) -> std::int32_t* { return &r.expr; }
// The expression sees the context under the name r and is evaluated at registration, not when the
// table is built.
#define WHEN(expr) [](const RunContext& r) -> bool { return expr; }

// Row order matters beyond the usage text. The group flags refer to neighbouring rows, and
// find_option returns the first node of a letter. Rows that share a letter may exclude each other
// through their conditions: the two plain -u rows need align_option 0 and 1. The -1 and -2 rows
// split in the same way on variable_int.
constexpr OptionRow kOptionRows[] = {
    {"-o file       Put object on: <file> <.\001>", RowKind::plain, nullptr, kWordOnceHeadAfter,
     VAR(options.object_named), object_file_option},
    {"-Oprefix      Put object on: <prefix> <source> <.\001>", RowKind::plain, nullptr,
     kLettersOnceExcludesHeadAfter, VAR(options.object_named), object_prefix_option},
    {"-b            Make object a library module", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(options.program_module), nullptr},
    {"-P            Generate PROMable code", RowKind::plain, nullptr, kNoneOnceMemberParse, VAR(cfe.promable),
     nullptr},
    {"-g{OA}        Enable global typecheck\n\t\t O: Disable object code type-info\n\t\t A: Depreciate K&R-style "
     "functions",
     RowKind::plain, nullptr, kLettersOnceHeadParse, VAR(cfe.global_typecheck), global_typecheck_option},
    {"-m?           Select memory model: ", RowKind::model_choices, WHEN(r.cfe.model_list != nullptr), 0,
     VAR(cfe.memory_model), nullptr},
    {"-u            Enable alignment of data objects", RowKind::plain, WHEN(r.cfe.align_option == 0),
     kNoneOnceMemberParse, VAR(cfe.align_option), nullptr},
    {"-u            Disable alignment of data objects", RowKind::plain, WHEN(r.cfe.align_option == 1),
     kNoneOnceMemberParse, VAR(cfe.align_option), nullptr},
    {"-u%s     Set alignment of data objects (%s default)", RowKind::alignment_sizes,
     WHEN(r.cfe.ALIGN_OPTION != nullptr), kValueOnceMemberParse, nullptr, alignment_size_option},
    {nullptr, RowKind::target_u,
     WHEN(r.cfe.GENERIC_u_OPTION != nullptr && r.behaviour.generic_u_option != nullptr), kLettersOnceHeadParse,
     nullptr, target_u_option},
    {nullptr, RowKind::target_2,
     WHEN(r.cfe.generic_option_2 != nullptr && r.behaviour.generic_option_2 != nullptr), kLettersOnceHeadParse,
     nullptr, target_option_2},
    {"-d            Force 'static' allocation of 'auto' variables", RowKind::plain, WHEN(r.cfe.gen_static != 0),
     kNoneOnceMemberParse, VAR(cfe.static_autos), nullptr},
    {"-v?           Select processor option: ", RowKind::processor_choices,
     WHEN(r.cfe.processor_list != nullptr), 0, VAR(cfe.processor_option), nullptr},
    {"-1{di}        Set single precision double and/or int", RowKind::plain,
     WHEN(r.cfe.variable_double && r.cfe.variable_int), kValueOnceMemberParse, nullptr, single_precision_option},
    {"-2            Set double float to 64 bits", RowKind::plain,
     WHEN(r.cfe.variable_double && !r.cfe.variable_int), kNoneOnceMemberParse, VAR(cfe.double_is_64), nullptr},
    {"-w{s}         Disable warnings\n\t\t s: Warnings affect program status ", RowKind::plain, nullptr,
     kLettersOnceMemberParse, VAR(cfe.warnings_on), warnings_option},
    {"-s{0-9}       Optimize for speed", RowKind::plain, nullptr, kLettersOnceHeadParse, VAR(cfe.opt_speed),
     optimize_option},
    {"-z{0-9}       Optimize for size", RowKind::plain, nullptr, kSizeOptimize, VAR(cfe.opt_size), optimize_option},
    {"-j            Generate stack check code", RowKind::plain, WHEN(r.cfe.stack_check_option != 0),
     kNoneOnceMemberParse, VAR(cfe.stack_check), nullptr},
    {"-W{rs}        Set register area size", RowKind::plain, WHEN(r.cfe.WRKSEG != 0), kLettersOnceMemberParse,
     nullptr, stack_size_option},
    {"-W{ss}        Set maximum size of stack frame", RowKind::plain, WHEN(r.cfe.STACK_MAX != 0),
     kLettersOnceMemberParse, nullptr, stack_size_option},
    {"-W{ss}        Set stack optimize size", RowKind::plain, WHEN(r.cfe.STACK_OPT != 0), kLettersOnceMemberParse,
     nullptr, stack_size_option},
    {"-h            %s", RowKind::target_h, WHEN(r.cfe.h_option_text != nullptr), kNoneOnceMemberParse,
     VAR(cfe.h_option_value), target_h_option},
    {"-y            Put \"strings\" into variable section", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(cfe.strings_in_data), nullptr},
    {"-c            Make plain 'char' = 'signed char'", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(cfe.plain_char_signed), nullptr},
    {"-e            Enable processor dependent extensions", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(options.extensions), nullptr},
    {"-f file       Extend command line with <file> <.xcl>", RowKind::plain, nullptr, kCommandFile, nullptr,
     command_file_option},
    {"-r{012inr}    Enable debugger output in object\n\t\t 012: Select debug model (0 default)\n\t\t i:   Enable "
     "#include file source\n\t\t n:   No source code option\n\t\t r:   Debuggable register handling",
     RowKind::plain, nullptr, kLettersOnceMemberParse, nullptr, debug_output_option},
    {"-l file       Generate a list on: <file> <.lst>", RowKind::plain, nullptr, kWordOnceHeadAfter, nullptr,
     list_file_option},
    {"-Lprefix      Generate a list on: <prefix> <source> <.lst>", RowKind::plain, nullptr,
     kLettersOnceExcludesHeadAfter, nullptr, list_prefix_option},
    {"-tn           Set tab spacing between 2 and 9 (default 8)", RowKind::plain, nullptr, kValueOnceMemberParse,
     nullptr, tab_size_option},
    {"-x{DFT2}      Generate cross-reference list\n\t\t D: Show all #defines, F: Show all functions\n\t\t T: Show "
     "all typedefs, 2: Dual line space listing",
     RowKind::plain, nullptr, kCrossReference, VAR(options.xref_list), cross_reference_option},
    {"-q            Put mnemonics in the list", RowKind::plain, nullptr, kNeedsList, VAR(options.list_mnemonics),
     nullptr},
    {"-T            List 'active' lines only (#if etc. true)", RowKind::plain, nullptr, kNeedsList,
     VAR(options.list_active_only), nullptr},
    {"-i            List #included files", RowKind::plain, nullptr, kNeedsList, VAR(options.list_includes), nullptr},
    {"-pnn          Page listing with 'nn' lines/page (10-150)", RowKind::plain, nullptr, kPageLength, nullptr,
     page_length_option},
    {"-F            Generate formfeed after each listed function", RowKind::plain, nullptr, kFormfeed,
     VAR(options.formfeed_functions), nullptr},
    {"-a file       Generate ASM on: <file> <.\002>", RowKind::plain, nullptr, kWordOnceHeadAfter, nullptr,
     asm_file_option},
    {"-Aprefix      Generate ASM on: <prefix> <source> <.\002>", RowKind::plain, nullptr,
     kLettersOnceExcludesHeadAfter, nullptr, asm_prefix_option},
    {"-Hname        Set object module header = 'name'", RowKind::plain, nullptr, kValueOnceMemberAfter, nullptr,
     module_name_option},
    {"-Rname        Set code segment = 'name'", RowKind::plain, nullptr, kValueOnceMemberAfter, nullptr,
     code_segment_option},
    {"-DSYMB        Equivalent to: #define SYMB 1", RowKind::plain, nullptr, kValueRepeatMemberAfter,
     VAR(options.define_pending), define_option},
    // Shown in the usage only: the parser always finds the row above first.
    {"-DSYMB=xx     Equivalent to: #define SYMB xx", RowKind::plain, nullptr, kValueRepeatMemberAfter,
     VAR(options.define_pending), define_option},
    {"-USYMB        Equivalent to: #undef SYMB", RowKind::plain, nullptr, kValueRepeatMemberAfter, nullptr,
     define_option},
    {"-Iprefix      Add #include search prefix", RowKind::plain, nullptr, kValueRepeatMemberAfter, nullptr,
     include_prefix_option},
    {"-G            Open standard input as source", RowKind::plain, WHEN(console_run()),
     kNoneOnceMemberParse, VAR(options.source_files), standard_input_option},
    {"-S            Silent operation of compiler", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(options.statistics_on_console), nullptr},
    {"-C            Enable nested comments", RowKind::plain, nullptr, kNoneOnceMemberParse, VAR(cfe.nested_comments),
     nullptr},
    {"-K            Enable C++ comments", RowKind::plain, nullptr, kNoneOnceMemberParse, VAR(cfe.cpp_comments), nullptr},
    {"-X            Explain C-declarations in English", RowKind::plain, nullptr, kNoneOnceMemberParse,
     VAR(options.explain_declarations), nullptr},
    {"-n file       Generate preprocessor output on: <file> <.i>", RowKind::plain, nullptr, kWordOnceHeadAfter,
     nullptr, preprocessor_file_option},
    {"-Nprefix      Generate preprocessor output on: <prefix> <source> <.i>", RowKind::plain, nullptr,
     kLettersOnceExcludesHeadAfter, nullptr, preprocessor_prefix_option},
};

#undef VAR
#undef WHEN

// Fills up to two %s places; a null text becomes an empty one, and an argument the format does not
// use is ignored. With "124" and "1" the alignment row reads "-u124 ... (1 default)". Results over
// 255 characters are cut.
const char* formatted(const char* format, const char* a, const char* b) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, a != nullptr ? a : "", b != nullptr ? b : "");
  // The buffer ends with this call, while the node keeps the pointer, so the text moves to the
  // arena.
  return arena_copy_text(buffer);
}

void register_row(const OptionRow& row, RunContext& r) {
  // Resolved before the switch because every kind hands the variable on; rows without one pass
  // null.
  std::int32_t* variable = row.variable != nullptr ? row.variable(r) : nullptr;
  switch (row.kind) {
    case RowKind::plain:
      add_option(row.usage, row.handler, variable, row.flags);
      return;
    case RowKind::model_choices:
      // The variable must be the address of cfe.memory_model itself, since is_default_choice and
      // choice_handler_M00 recognise the model option by that address.
      add_choice_options(row.usage, r.cfe.model_list, variable);
      return;
    case RowKind::processor_choices:
      // The variable is not the memory model here, so the first processor of the list is marked as
      // default.
      add_choice_options(row.usage, r.cfe.processor_list, variable);
      return;
    case RowKind::alignment_sizes:
      add_option(formatted(row.usage, r.cfe.ALIGN_OPTION, r.cfe.align_option_default), row.handler, variable,
                 row.flags);
      return;
    case RowKind::target_u:
      // The record's own text is used without a copy, and its second character decides the letter.
      // The row's condition has already ruled out a null text.
      add_option(r.cfe.GENERIC_u_OPTION, row.handler, variable, row.flags);
      return;
    case RowKind::target_2:
      add_option(r.cfe.generic_option_2, row.handler, variable, row.flags);
      return;
    case RowKind::target_h:
      // With a target hook for -h the option takes optional letters; without one it keeps the
      // row's flags and takes no argument.
      add_option(formatted(row.usage, r.cfe.h_option_text, nullptr), row.handler, variable,
                 r.behaviour.h_option != nullptr ? kLettersOnceMemberParse : row.flags);
      return;
  }
}

}  // namespace

bool console_run() { return run_profile().console; }

// Appends to the current list and does not clear it, so a second call in the same run would
// register every row twice.
void register_options_M00() {
  RunContext& r = run();
  for (const OptionRow& row : kOptionRows)
    if (row.registered == nullptr || row.registered(r)) register_row(row, r);
}

}  // namespace compiler
