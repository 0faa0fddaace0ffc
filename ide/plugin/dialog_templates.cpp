/*
 * Holds the dialogs of the option pages as constant data and looks them up by name. Each array
 * lists the controls of one page; page() joins it to a template name and a caption and takes the
 * count from the array's size, and kTemplates collects the results for FindDialogTemplate to
 * search. A new page therefore needs both an array and a row in kTemplates, or the lookup cannot
 * find it. The name is the key, since captions such as List and Target occur more than once. The
 * tables are constexpr, so they need no start-up code and can be searched at any time.
 */
#include "ide/plugin/dialog_templates.h"

#include <strings.h>

#include <iterator>

namespace {

// Registered with an empty caption, so this page can be told apart only by its template name,
// OVERRIDE.
constexpr KedDialogControl kOverride[] = {
    {1048, KED_CONTROL_CHECK, "Override inherited settings"},
};

// The ids tie this page to the general options: OGVariantProcessor is declared with 1172 and 1073,
// OGVariantMemory with 1191 and 1074, OGUndocInstrOption with 1305. An id changed here must change
// there too.
constexpr KedDialogControl kTarget[] = {
    {1073, KED_CONTROL_GROUP, "Processor Configuration"},
    {1172, KED_CONTROL_COMBO, ""},
    {1074, KED_CONTROL_GROUP, "Memory model"},
    {1191, KED_CONTROL_COMBO, ""},
    {1306, KED_CONTROL_GROUP, ""},
    {1305, KED_CONTROL_CHECK, "Enable undocumented instructions"},
};

// Each label comes just before its edit field, and the options name both ids: OGExePath has 1038
// and 1010, OGObjPath 1039 and 1011, OGListPath 1040 and 1012.
constexpr KedDialogControl kDirectoryOptions[] = {
    {1010, KED_CONTROL_LABEL, "Executables:"},
    {1038, KED_CONTROL_EDIT, ""},
    {1011, KED_CONTROL_LABEL, "Object files:"},
    {1039, KED_CONTROL_EDIT, ""},
    {1012, KED_CONTROL_LABEL, "List files:"},
    {1040, KED_CONTROL_EDIT, ""},
};

// The pages of the compiler and the assembler; the COMMON pages serve both.
constexpr KedDialogControl kUcxCodegenTarget[] = {
    {1180, KED_CONTROL_CHECK, "Static allocation of 'autos'"},
    {1168, KED_CONTROL_CHECK, "Use alternate register set"},
    {1169, KED_CONTROL_CHECK, "Use RST-functions"},
};

// Records stand in template order, not in id order. Label 1315 comes just before combo 1033, for
// example; sorting by id would pull the two apart.
constexpr KedDialogControl kUcxCodegeneration[] = {
    {1019, KED_CONTROL_CHECK, "Language extensions"},
    {1057, KED_CONTROL_CHECK, "'char' is 'signed char'"},
    {1021, KED_CONTROL_CHECK, "Writable strings"},
    {1023, KED_CONTROL_CHECK, "Nested comments"},
    {1167, KED_CONTROL_CHECK, "Make a LIBRARY module"},
    {1307, KED_CONTROL_GROUP, "Comments"},
    {1022, KED_CONTROL_CHECK, "//' comments"},
    {1024, KED_CONTROL_CHECK, "Disable all warnings"},
    {1072, KED_CONTROL_GROUP, "Type checking"},
    {1025, KED_CONTROL_CHECK, "Global strict type checking"},
    {1026, KED_CONTROL_CHECK, "Flag old-style functions"},
    {1027, KED_CONTROL_CHECK, "No type info in object code"},
    {1032, KED_CONTROL_GROUP, "Optimisation"},
    {1310, KED_CONTROL_RADIO, "Default"},
    {1311, KED_CONTROL_RADIO, "Size"},
    {1312, KED_CONTROL_RADIO, "Speed"},
    {1315, KED_CONTROL_LABEL, "Level"},
    {1033, KED_CONTROL_COMBO, ""},
    {1035, KED_CONTROL_GROUP, "Code segment"},
    {1126, KED_CONTROL_EDIT, ""},
};

// A control record has no field for the choices of a combo box, so 1062 has empty text and its
// items have to be supplied from outside the template.
constexpr KedDialogControl kUcxDebug[] = {
    {1053, KED_CONTROL_CHECK, "Generate debug information"},
    {1056, KED_CONTROL_CHECK, "Add #include file information"},
    {1060, KED_CONTROL_CHECK, "Suppress source in object code"},
    {1063, KED_CONTROL_CHECK, "No register variables"},
    {1061, KED_CONTROL_LABEL, "Code added to statements:"},
    {1062, KED_CONTROL_COMBO, ""},
};

// KED_CONTROL_EDIT covers one-line and multi-line fields alike. That 1059 takes several lines
// shows only in the text of its label.
constexpr KedDialogControl kCommonDefine[] = {
    {1037, KED_CONTROL_LABEL, "Defined symbols:  (one per line)"},
    {1059, KED_CONTROL_EDIT, ""},
};

// Control ids are unique within a page but not across pages: 1084, 1086, 1093, 1094, 1103, 1110,
// 1163, 1164 and 1171 also occur in kAsmList. An id therefore identifies a control only together
// with its page.
constexpr KedDialogControl kUcxList[] = {
    {1089, KED_CONTROL_GROUP, "List"},
    {1084, KED_CONTROL_CHECK, "List file"},
    {1092, KED_CONTROL_CHECK, "Insert mnemonics"},
    {1093, KED_CONTROL_CHECK, "Add #include file text"},
    {1094, KED_CONTROL_CHECK, "Active lines only"},
    {1095, KED_CONTROL_CHECK, "Form feed after function"},
    {1171, KED_CONTROL_CHECK, "Lines/page:"},
    {1103, KED_CONTROL_EDIT, ""},
    {1164, KED_CONTROL_LABEL, "Tab spacing:"},
    {1163, KED_CONTROL_EDIT, ""},
    {1085, KED_CONTROL_GROUP, "Cross reference"},
    {1086, KED_CONTROL_CHECK, "Include cross reference"},
    {1112, KED_CONTROL_LABEL, "Include unreferenced:"},
    {1113, KED_CONTROL_CHECK, "#defines"},
    {1114, KED_CONTROL_CHECK, "Enums and typedefs"},
    {1109, KED_CONTROL_CHECK, "Functions"},
    {1110, KED_CONTROL_CHECK, "Dual line spacing"},
    {1090, KED_CONTROL_CHECK, "Assembly output file"},
    {1091, KED_CONTROL_CHECK, "Preprocessor output file"},
    {1096, KED_CONTROL_CHECK, "Explain C declarations"},
};

// The label 1125 and the checks 1117 to 1121 recur in kAsmUndef with the same texts; 1115, 1116
// and 1122 are found on this page alone.
constexpr KedDialogControl kUcxUndef[] = {
    {1125, KED_CONTROL_LABEL, "Predefined symbols:"},
    {1115, KED_CONTROL_CHECK, "__VYR_SYSTEMS_UCX__"},
    {1116, KED_CONTROL_CHECK, "__STDC__"},
    {1117, KED_CONTROL_CHECK, "__FILE__"},
    {1118, KED_CONTROL_CHECK, "__LINE__"},
    {1119, KED_CONTROL_CHECK, "__TIME__"},
    {1120, KED_CONTROL_CHECK, "__DATE__"},
    {1121, KED_CONTROL_CHECK, "__TID__"},
    {1122, KED_CONTROL_CHECK, "__VER__"},
};

// The linker's include page does not reuse these ids: its path list has the same label text but is
// 30283 and 30284.
constexpr KedDialogControl kCommonInclude[] = {
    {1087, KED_CONTROL_LABEL, "Include paths:  (one per line)"},
    {1088, KED_CONTROL_EDIT, ""},
};

// The records do not say which radio buttons exclude one another; five of them follow the Warnings
// box without a mark between sets. Edit 1136 goes with "Just warning:", while 1137 and 1138 hold
// the two ends of "Warnings from:".
constexpr KedDialogControl kAsmCode[] = {
    {1127, KED_CONTROL_CHECK, "Case sensitive user symbols"},
    {1128, KED_CONTROL_CHECK, "Disable #ifdef/#endif matching"},
    {1143, KED_CONTROL_LABEL, "Macro quote chars:"},
    {1142, KED_CONTROL_COMBO, ""},
    {1130, KED_CONTROL_GROUP, "Warnings"},
    {1131, KED_CONTROL_RADIO, "Enable"},
    {1132, KED_CONTROL_RADIO, "Disable"},
    {1133, KED_CONTROL_RADIO, "All warnings"},
    {1134, KED_CONTROL_RADIO, "Just warning:"},
    {1136, KED_CONTROL_EDIT, ""},
    {1135, KED_CONTROL_RADIO, "Warnings from:"},
    {1137, KED_CONTROL_EDIT, ""},
    {1139, KED_CONTROL_LABEL, "to:"},
    {1138, KED_CONTROL_EDIT, ""},
    {1141, KED_CONTROL_CHECK, "Generate debug information"},
    {1167, KED_CONTROL_CHECK, "Make a LIBRARY module"},
};

// A shared id may bear another text than in kUcxList, as 1093 does, and the same text may have
// another id: "#defines" is 1148 here and 1113 there. Match controls by id, not by text.
constexpr KedDialogControl kAsmList[] = {
    {1084, KED_CONTROL_CHECK, "List file"},
    {1145, KED_CONTROL_CHECK, "Include header"},
    {1150, KED_CONTROL_CHECK, "Include listing"},
    {1093, KED_CONTROL_CHECK, "#included text"},
    {1094, KED_CONTROL_CHECK, "Active lines only"},
    {1152, KED_CONTROL_CHECK, "Macro definitions"},
    {1151, KED_CONTROL_CHECK, "Macro expansions"},
    {1149, KED_CONTROL_CHECK, "Macro execution info"},
    {1153, KED_CONTROL_CHECK, "Assembled lines only"},
    {1154, KED_CONTROL_CHECK, "Multiline code"},
    {1171, KED_CONTROL_CHECK, "Lines/page:"},
    {1103, KED_CONTROL_EDIT, ""},
    {1164, KED_CONTROL_LABEL, "Tab spacing:"},
    {1163, KED_CONTROL_EDIT, ""},
    {1086, KED_CONTROL_CHECK, "Include cross reference"},
    {1148, KED_CONTROL_CHECK, "#defines"},
    {1147, KED_CONTROL_CHECK, "Internal symbols"},
    {1110, KED_CONTROL_CHECK, "Dual line spacing"},
};

// Only 1144 is particular to this page; the other ids are shared with kUcxUndef.
constexpr KedDialogControl kAsmUndef[] = {
    {1125, KED_CONTROL_LABEL, "Predefined symbols:"},
    {1144, KED_CONTROL_CHECK, "__VYR_SYSTEMS_ASM"},
    {1117, KED_CONTROL_CHECK, "__FILE__"},
    {1118, KED_CONTROL_CHECK, "__LINE__"},
    {1119, KED_CONTROL_CHECK, "__TIME__"},
    {1120, KED_CONTROL_CHECK, "__DATE__"},
    {1121, KED_CONTROL_CHECK, "__TID__"},
};

// The pages of the linker and the debugger.
constexpr KedDialogControl kTovikOutput[] = {
    {30260, KED_CONTROL_GROUP, "Output file"},
    {30256, KED_CONTROL_CHECK, "Override default"},
    {30257, KED_CONTROL_EDIT, ""},
    {30261, KED_CONTROL_GROUP, "Format"},
    {30253, KED_CONTROL_RADIO, "Debug info"},
    {30254, KED_CONTROL_RADIO, "Debug info with terminal I/O"},
    {30252, KED_CONTROL_RADIO, "Other"},
    {30248, KED_CONTROL_LABEL, "Output format:"},
    {30251, KED_CONTROL_COMBO, ""},
    {30250, KED_CONTROL_LABEL, "Format variant:"},
    {30255, KED_CONTROL_COMBO, ""},
    {30316, KED_CONTROL_LABEL, "Module-local symbols:"},
    {30311, KED_CONTROL_COMBO, ""},
    {30258, KED_CONTROL_LABEL, "Secondary output file:"},
    {30259, KED_CONTROL_LABEL, ""},
};

// Same label text as kCommonDefine but with ids of its own, so the two pages are not
// interchangeable.
constexpr KedDialogControl kTovikDefine[] = {
    {30305, KED_CONTROL_LABEL, "Defined symbols:  (one per line)"},
    {30306, KED_CONTROL_EDIT, ""},
};

// In Windows dialog texts an ampersand marks the next letter as the keyboard mnemonic, here G, W
// and S for the three range check buttons. The marks are part of the text, so a comparison with
// the visible caption has to allow for them.
constexpr KedDialogControl kTovikError[] = {
    {30262, KED_CONTROL_CHECK, "Always generate output"},
    {30264, KED_CONTROL_CHECK, "Segment overlap warnings"},
    {30265, KED_CONTROL_CHECK, "No global type checking"},
    {30307, KED_CONTROL_GROUP, "Range checks"},
    {30310, KED_CONTROL_RADIO, "&Generate errors"},
    {30309, KED_CONTROL_RADIO, "Generate &warnings"},
    {30308, KED_CONTROL_RADIO, "Di&sabled"},
    {30286, KED_CONTROL_GROUP, "Warnings/Errors"},
    {30312, KED_CONTROL_CHECK, "Suppress all warnings"},
    {30317, KED_CONTROL_LABEL, "Suppress these diagnostics:"},
    {30313, KED_CONTROL_EDIT, ""},
    {30318, KED_CONTROL_LABEL, "Treat these as warnings:"},
    {30314, KED_CONTROL_EDIT, ""},
    {30319, KED_CONTROL_LABEL, "Treat these as errors:"},
    {30315, KED_CONTROL_EDIT, ""},
};

// "Lines/page:" is a check box that also serves as the caption of edit 30272, unlike a plain label
// such as "Tab spacing:" on other pages.
constexpr KedDialogControl kTovikList[] = {
    {30266, KED_CONTROL_CHECK, "Generate linker listing"},
    {30271, KED_CONTROL_CHECK, "Segment map"},
    {30267, KED_CONTROL_GROUP, "Symbols"},
    {30268, KED_CONTROL_RADIO, "None"},
    {30269, KED_CONTROL_RADIO, "Symbol listing"},
    {30270, KED_CONTROL_RADIO, "Module map"},
    {30278, KED_CONTROL_CHECK, "Lines/page:"},
    {30272, KED_CONTROL_EDIT, ""},
};

// Button 30280 stands right after edit 30281, the file name field it accompanies, although its id
// is the lower one.
constexpr KedDialogControl kTovikInclude[] = {
    {30282, KED_CONTROL_GROUP, "XCL file name"},
    {30279, KED_CONTROL_CHECK, "Override default"},
    {30281, KED_CONTROL_EDIT, ""},
    {30280, KED_CONTROL_BUTTON, "..."},
    {30283, KED_CONTROL_LABEL, "Include paths:  (one per line)"},
    {30284, KED_CONTROL_EDIT, ""},
};

// The position of a button cannot be worked out from its id: 30277 is the second button, yet 30277
// - 30274 gives 3.
constexpr KedDialogControl kTovikInput[] = {
    {30273, KED_CONTROL_GROUP, "Module status"},
    {30274, KED_CONTROL_RADIO, "Inherent"},
    {30277, KED_CONTROL_RADIO, "Inherent, no object code"},
    {30275, KED_CONTROL_RADIO, "Load as PROGRAM"},
    {30276, KED_CONTROL_RADIO, "Load as LIBRARY"},
};

// The two CRC captions write their polynomials differently: 0x11021 includes the top x^16 term
// (0x10000 + 0x1021), while 0x4C11DB7 leaves out x^32.
constexpr KedDialogControl kTovikProcessing[] = {
    {30290, KED_CONTROL_CHECK, "Fill unused code memory"},
    {30291, KED_CONTROL_LABEL, "Fill pattern:"},
    {30292, KED_CONTROL_EDIT, ""},
    {30293, KED_CONTROL_CHECK, "Generate checksum"},
    {30297, KED_CONTROL_LABEL, "Size:"},
    {30296, KED_CONTROL_COMBO, ""},
    {30298, KED_CONTROL_RADIO, "Arithmetic sum"},
    {30299, KED_CONTROL_RADIO, "Crc16 (0x11021)"},
    {30300, KED_CONTROL_RADIO, "Crc32 (0x4C11DB7)"},
    {30301, KED_CONTROL_RADIO, "Crc polynomial:"},
    {30302, KED_CONTROL_EDIT, ""},
    {30321, KED_CONTROL_LABEL, "Complement:"},
    {30304, KED_CONTROL_COMBO, ""},
    {30322, KED_CONTROL_LABEL, "Bit order:"},
    {30320, KED_CONTROL_COMBO, ""},
};

// Check 1156, edit 1157 and button 1158 follow their box 1155; a record has no parent field, so
// only this order shows what a group box contains.
constexpr KedDialogControl kLokarSetup[] = {
    {1173, KED_CONTROL_GROUP, "Driver"},
    {1174, KED_CONTROL_COMBO, ""},
    {1155, KED_CONTROL_GROUP, "Setup file"},
    {1156, KED_CONTROL_CHECK, "Use setup file"},
    {1157, KED_CONTROL_EDIT, ""},
    {1158, KED_CONTROL_BUTTON, "..."},
};

// Labels and edits pair up by position: 1302 with 1193, 1303 with 1194 and 1304 with 1192, so no
// fixed offset leads from one id to the other.
constexpr KedDialogControl kLokarSimulator[] = {
    {1290, KED_CONTROL_GROUP, "MMU configuration"},
    {1299, KED_CONTROL_CHECK, "Disable "},
    {1300, KED_CONTROL_CHECK, "Enable new configuration"},
    {1302, KED_CONTROL_LABEL, "CBAR ="},
    {1193, KED_CONTROL_EDIT, ""},
    {1303, KED_CONTROL_LABEL, "CBR ="},
    {1194, KED_CONTROL_EDIT, ""},
    {1298, KED_CONTROL_GROUP, "I/O space mask"},
    {1301, KED_CONTROL_CHECK, "Enable mask"},
    {1304, KED_CONTROL_LABEL, "Mask ="},
    {1192, KED_CONTROL_EDIT, ""},
};

// Taking the array by reference keeps its length in the type, so the count follows the table: N is
// 1 for kOverride and 6 for kTarget. A pointer parameter would lose it. The result stores the
// pointers without copying, so the arguments need static storage.
template <std::size_t N>
constexpr KedDialogTemplate page(const char* name, const char* caption, const KedDialogControl (&controls)[N]) {
  // The values must follow the field order of KedDialogTemplate. Name and caption have the same
  // type, so swapping them would still compile and break the lookup.
  return {name, caption, static_cast<int>(N), controls};
}

// Each option set adds the templates of its own pages here.
constexpr KedDialogTemplate kTemplates[] = {
    page("OVERRIDE", "", kOverride),
    page("TARGET", "Target", kTarget),
    page("DIRECTORYOPTIONS", "Output Directories", kDirectoryOptions),
    page("UCX-CODEGEN-TARGET", "Target", kUcxCodegenTarget),
    page("UCX-CODEGENERATION", "Code Generation", kUcxCodegeneration),
    page("UCX-DEBUG", "Debug", kUcxDebug),
    page("COMMON-DEFINE", "#define", kCommonDefine),
    page("UCX-LIST", "List", kUcxList),
    page("UCX-UNDEF", "#undef", kUcxUndef),
    page("COMMON-INCLUDE", "Include", kCommonInclude),
    page("ASM-CODE", "Code generation", kAsmCode),
    page("ASM-LIST", "List", kAsmList),
    page("ASM-UNDEF", "#undef", kAsmUndef),
    page("TOVIK-OUTPUT", "Output", kTovikOutput),
    page("TOVIK-DEFINE", "#define", kTovikDefine),
    page("TOVIK-ERROR", "Diagnostics", kTovikError),
    page("TOVIK-LIST", "List", kTovikList),
    page("TOVIK-INCLUDE", "Include", kTovikInclude),
    page("TOVIK-INPUT", "Input", kTovikInput),
    page("TOVIK-PROCESSING", "Processing", kTovikProcessing),
    page("LOKAR-SETUP", "Setup", kLokarSetup),
    page("LOKAR-SIMULATOR", "Simulator", kLokarSimulator),
};

}  // namespace

// Walks the table from the top, so "common-include" finds COMMON-INCLUDE. The result points into
// the static table; the caller must not free it.
const KedDialogTemplate* FindDialogTemplate(const char* name) {
  // strcasecmp requires two valid strings, so null is answered before the loop.
  if (name == nullptr) return nullptr;
  // Binding by reference matters: with a copy, &t would point to a loop variable that is gone
  // after the return. The first match wins, so a second row with the same name would never be
  // found.
  for (const KedDialogTemplate& t : kTemplates)
    if (strcasecmp(t.name, name) == 0) return &t;
  // An unknown name is an ordinary outcome, not an exception; callers have to test for null.
  return nullptr;
}
