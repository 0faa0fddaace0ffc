// The linker's option table, in table order. Each row gives the help text
// (whose first word is the option's name), the byte a flag option inverts,
// the flags word and the handler. Flags word bits:
//   0x1 no argument          0x2 optional glued argument (documents the row)
//   0x4 argument is the next word      0x8 argument required
//   0x10 only once           0x20 may repeat (documents the row)
//   0x40 excludes the group head before it   0x80 requires that head
//   0x100 excludes both heads before it      0x200 in no group rule
//   0x400 group head         0x800 not a head (documents the row)
//   0x1000 applied while parsing   0x2000 first apply pass
//   0x4000 seen (set by the parser)   0x8000 second apply pass
//   0x10000 hidden from the usage screen
#pragma once

#include <cstdint>

#include "linker/driver/option_flags.h"
#include "linker/driver/list_options.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/output_options.h"
#include "linker/driver/processor_option.h"
#include "linker/driver/address_options.h"
#include "linker/driver/check_options.h"
#include "linker/driver/checksum_requests.h"
#include "linker/driver/command_line_symbols.h"
#include "linker/driver/filler_options.h"
#include "linker/driver/image_input_option.h"
#include "linker/driver/input_files.h"
#include "linker/driver/overlay_options.h"
#include "linker/driver/placement_options.h"
#include "linker/driver/segment_relation_options.h"
#include "linker/driver/symbol_options.h"

namespace linker {

// The constant description of one option. What a run learns about it, such as the argument, the
// word number and the seen mark, goes into an OptionRow that points back here, and a repeated
// option gives several rows sharing one spec. The flag byte and the two handlers are independent
// of each other: apply_option_row inverts the byte first, then calls positioned_handler, then
// handler, and passes over whichever is null. A row may therefore combine a byte with a handler,
// as "-F" and "-r" do.
struct OptionSpec {
  // Serves as both the usage text and the source of the option's name, so editing its first
  // characters renames the option. A "--" name ends at the first character that is not a letter,
  // digit or "_": "--stack_depth_check=val" yields "--stack_depth_check". The usage order reads
  // the second character, so the text needs at least two. Rows keep views into this text, so it
  // must outlive the option table, as string literals do.
  const char* help;
  // The byte to invert, or null for an option without one. Any nonzero value becomes 0 and 0
  // becomes 1, so what the option means depends on the start value in option_flags.cpp: changing
  // that start value reverses the option. The byte already has its new value when a handler of the
  // same row runs.
  std::uint8_t* flag;
  // The sum of the bits listed at the top. For "-o", 0x2A14 is 0x2000 + 0x800 + 0x200 + 0x10 +
  // 0x4: first apply pass, not a head, in no group rule, only once, argument in the next word. The
  // option table copies this word into each row it makes and adds the seen bit there, so 0x4000
  // must stay clear here; a row that had it from the start would count as given. A row with none
  // of the bits 0x1000, 0x2000 and 0x8000 would be recorded but not applied.
  std::uint32_t flags;
  // Gets the argument without the option's name: "s" for "-ws", and "a,b" for "--image_input=a,b",
  // where the "=" is dropped as well. An option given without an argument passes an empty string
  // and not null, because apply_option_row puts "" in place of a null argument. Handlers can thus
  // read the first character without a null test.
  void (*handler)(const char* argument);
  // Used instead of handler by "-Z" and "-P", which also need to know where on the command line
  // they stood. The position counts words from 1 after the first word of the list, input files and
  // separate arguments included: in "tovik a -ZCODE" the option has position 2. Repeated options
  // keep a position each. The null default lets other rows leave this field out.
  void (*positioned_handler)(const char* argument, int position) = nullptr;
};

// The order of the rows is part of their meaning. Both apply passes follow it and not the order
// typed, so "-b" is applied before "-J" even when it is written after it; rows with 0x1000 act in
// the order typed instead. The group rules look at the nearest head above a row: "-L" excludes
// "-l", "-y" excludes "-Y", and "-h" and "-J" both require "-H". A new head placed between such a
// pair, or a row moved across a head, would change which options are checked against each other.
inline constexpr OptionSpec kOptionTable[] = {
    {"-o file          Put object  on: <file> <.extension>",
     nullptr, 0x2A14, handle_output_file_option},
    {"-Oformat[,variant][=filename]\n"
     "                 Object file using format 'format'",
     nullptr, 0x2A28, handle_extra_output_option},
    {"-Iprefix         Add search prefix for files to load",
     nullptr, 0x1A28, handle_search_prefix_option},
    {"-G               Disable global typecheck",
     &global_typecheck_flag, 0x1A11, nullptr},
    {"-w               Disable warning(s)\n"
     "    -w           Disable all warnings\n"
     "    -wid[=sev]   Change severity of diagnostic 'id' to 'sev'\n"
     "    -ws          Warnings affect program status\n"
     "    -wt          Disable extra type info for some warnings",
     nullptr, 0x1A22, handle_warning_option},
    {"-z[a][b][o][s][p]        Disable overlap checks\n"
     "    -z           Disable all overlap checks\n"
     "    -za          Ignore absolute overlaps\n"
     "    -zb          Ignore overlaps in bit memory\n"
     "    -zo          Warn for overlaps in bit memory\n"
     "    -zs          Ignore overlaps in sfr memory\n"
     "    -zp          Warn for overlaps in sfr memory",
     nullptr, 0x2A12, handle_overlap_option},
    {"-l file          Generate a list on: <file> <.lst>",
     nullptr, 0x8614, handle_list_file_option},
    {"-Ldirectory      Generate a list on: <dir> <dest> <.lst>",
     nullptr, 0x8852, handle_list_directory_option},
    {"-x[s][m][n][e][o][d][h][i]\n"
     "                 Generate linker list file\n"
     "    -xs          Segment map\n"
     "    -xm          Module map\n"
     "    -xn          Module summary\n"
     "    -xe          Entry list\n"
     "    -xo          Static overlay map\n"
     "    -xd          Stack usage\n"
     "    -xh          HTML format\n"
     "    -xi          Include suppressed entries",
     nullptr, 0x1A22, handle_list_contents_option},
    {"-pnn             Page listing with 'nn' lines/page (10-150)",
     nullptr, 0x1A18, handle_page_option},
    {"-Dsymbols        Define global entries: <symb a><,><symb c><=><value>",
     nullptr, 0x2A28, handle_define_symbol_option},
    {"-gsymbols        Require global entries: symb1,symb2,...",
     nullptr, 0x2A28, handle_require_symbols_option},
    {"-f file          Extend command line with <file> <.xcl>",
     nullptr, 0x1A24, handle_command_file_option},
    {"-S               Silent operation of linker on terminal",
     &terminal_output_flag, 0x1A11, nullptr},
    {"-R[w]            Disable range check",
     nullptr, 0x1A12, handle_range_check_option},
    {"-ccpu            define cpu type",
     nullptr, 0x1A18, handle_cpu_option},
    {"-Fformat         Define format type",
     &format_option_flag, 0x1A08, handle_format_option},
    {"-r[char]         Link debug system",
     &debug_output_flag, 0x1612, handle_debug_output_option},
    {"-n[c]            No local symbols\n"
     "    -n           Suppress all module-local symbols\n"
     "    -nc          Suppress only compiler-generated symbols",
     nullptr, 0x1A12, handle_local_symbols_option},
    {"-Zsegmentlist    Define segments: {seg a}[,seg b]...[=range1[,range2]...]",
     nullptr, 0x2A28, nullptr, handle_sequential_placement_option},
    {"-@               Make -Z always use hard placement",
     &hard_placement_flag, 0x11A11, nullptr},
    {"-Psegmentlist    Define packed segments:\n"
     "                 {seg a}[,seg b]...[=range1[,range2]...]",
     nullptr, 0x2A28, nullptr, handle_packed_placement_option},
    {"-bbanklist       Define banked segments:\n"
     "                 {seg a}[,seg b]...={start},{length},{bankinc}[,count]",
     nullptr, 0x2A28, handle_banked_placement_option},
    {"-A filelist      Forced load: {filename}[,filename[,filename]...]",
     nullptr, 0x1A24, handle_forced_load_option},
    {"-B               Forced dump",
     &forced_dump_flag, 0x1A11, nullptr},
    {"-C filelist      Conditional load: {filename}[,filename[, filename]...]",
     nullptr, 0x1A24, handle_conditional_load_option},
    {"-E filelist      Empty load: {filename}[,filename[, filename]...]",
     nullptr, 0x1A24, handle_empty_load_option},
    {"-N filelist      Forced root: {filename}[,filename[, filename]...]",
     nullptr, 0x1A24, handle_forced_root_option},
    {"-d               Disable code generation",
     &code_generation_flag, 0x1A11, nullptr},
    {"-Y{character}    Extended format operation",
     nullptr, 0x2612, handle_format_variant_option},
    {"-yflags          Extended format operation",
     nullptr, 0x1852, handle_format_flags_option},
    {"-a{iw(.)[.]{.}}  Overlay control",
     nullptr, 0x1A22, handle_overlay_option},
    {"-ereplacelist    Define replace names for externals:\n"
     "                 {extern to} = {extern from}[,extern from]...",
     nullptr, 0x1A28, handle_replacement_option},
    {"-j               Ignore module names",
     &ignore_module_names_flag, 0x1A11, nullptr},
    {"-Hhexvalue       Specify filler byte(s)",
     nullptr, 0x1612, handle_filler_bytes_option},
    {"-h               Specify specific filler bytes\n"
     "    -hranges[;ranges...] \n"
     "                 Generate filler bytes in ranges\n"
     "    -hc          Use processor specific code fill",
     nullptr, 0x28A2, handle_filler_ranges_option},
    {"-Jsize,algo[,flags[,sym[,seg[,align[,[m][#]initial]]]]]][=[=]ranges[;ranges...]]\n"
     "                 Generate checksum\n"
     "   size          Size of checksum: 1, 2, or 4\n"
     "   algo          Algorithm: sum, crc16, crc32, or crc=poly\n"
     "   flags         Complement: 1 or 2, Mirroring: m\n"
     "   sym           Checksum symbol\n"
     "   seg           Put checksum in segment seg\n"
     "   align         Use alignment align for checksum\n"
     "   initial       Initial checksum value (defaults to 0)\n"
     "                 m specifies a mirrored initial value\n"
     "                 # specifies a bytewise initial value\n"
     "   ranges        Do checksum of bytes in ranges",
     nullptr, 0x28A8, handle_checksum_option},
    {"-Ksegments=[-]increment,count\n"
     "                 Duplicate segment contents",
     nullptr, 0x8A28, handle_duplicate_option},
    {"-Mranges=ranges  Translate logical addresses to physical",
     nullptr, 0x2A28, handle_address_translation_option},
    {"-Qsegment=initializer_segment\n"
     "                 Setup for copy init of segment",
     nullptr, 0x8A28, handle_copy_init_option},
    {"-Uranges=ranges  Declare address sharing",
     nullptr, 0x2A28, handle_address_sharing_option},
    {"-V(segtype)name[,alignment]\n"
     "                 Declare relocation area",
     nullptr, 0x1A28, handle_relocation_area_option},
    {"-k               Disable sorted output for some formats",
     &sorted_output_flag, 0x1A11, nullptr},
    {"-v               Print out version info",
     nullptr, 0x1A11, handle_version_option},
    {"-s label         Specify entry point",
     nullptr, 0x2A14, handle_entry_label_option},
    {"-q               Disable relay function optimization",
     &relay_optimization_off_flag, 0x1A11, nullptr},
    {"-:               Enable time measurement",
     &time_measurement_flag, 0x11A11, nullptr},
    {"--image_input=file,symbol,segment,alignment\n"
     "                 Put image file in segment at alignment\n"
     "                 Define symbol at start",
     nullptr, 0x1A22, handle_image_input_option},
    {"--misrac[=arg,arg,...]\n"
     "                 Alias for --misrac1998",
     nullptr, 0x1A22, handle_misrac1998_option},
    {"--misrac1998[=arg,arg,...]\n"
     "                 Enable MISRA-C 1998 diagnostics\n"
     "                   all       Enable all rules\n"
     "                   required  Enable all required rules\n"
     "                   i         Enable rule i\n"
     "                   i-j       Enable rule i through j\n"
     "                   ~i        Disable rule i\n"
     "                   ~i-j      Disable rule i through j",
     nullptr, 0x1A22, handle_misrac1998_option},
    {"--misrac2004[=arg,arg,...]\n"
     "                 Enable MISRA-C 2004 diagnostics\n"
     "                     all       Enable all rules\n"
     "                     required  Enable all required rules\n"
     "                     X         Enable rule or chapter\n"
     "                     X-Y       Enable range\n"
     "                     ~X        Disable rule or chapter\n"
     "                     ~X-Y      Disable range\n"
     "                   where X and Y is one of:\n"
     "                     i         All rules in chapter i\n"
     "                     i.j       Rule i.j",
     nullptr, 0x1A22, handle_misrac2004_option},
    {"--misrac_verbose Enable verbose MISRA C messages",
     &misrac_verbose_flag, 0x1A11, nullptr},
    {"--disable_overlay_check=seg1,seg2,seg3...",
     nullptr, 0x18A28, handle_overlap_exemption_option},
    {"--disable_overlap_check=seg1,seg2,seg3...",
     nullptr, 0x8A28, handle_overlap_exemption_option},
    {"--stack_depth_check=val",
     nullptr, 0x11A18, handle_stack_depth_option},
};

// Computed from the array, so it follows each added or removed row. It sizes the option table's
// array of first rows and bounds the constructor's loop that fills it, and it also sets the room
// for the sorted usage list.
inline constexpr int kOptionCount = sizeof kOptionTable / sizeof kOptionTable[0];
// Stops the build when a row is added or dropped without changing this number as well, which
// catches an accidental edit of the table. The count includes the hidden rows: four rows carry
// 0x10000, so the usage screen prints 51 of the 55.
static_assert(kOptionCount == 55);

}  // namespace linker
