#include "ide/plugin/dialog_templates.h"

#include <strings.h>

#include <iterator>

namespace {

constexpr KedDialogControl kOverride[] = {
    {1048, KED_CONTROL_CHECK, "Override inherited settings"},
};

constexpr KedDialogControl kTarget[] = {
    {1073, KED_CONTROL_GROUP, "Processor Configuration"},
    {1172, KED_CONTROL_COMBO, ""},
    {1074, KED_CONTROL_GROUP, "Memory model"},
    {1191, KED_CONTROL_COMBO, ""},
    {1306, KED_CONTROL_GROUP, ""},
    {1305, KED_CONTROL_CHECK, "Enable undocumented instructions"},
};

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

constexpr KedDialogControl kUcxDebug[] = {
    {1053, KED_CONTROL_CHECK, "Generate debug information"},
    {1056, KED_CONTROL_CHECK, "Add #include file information"},
    {1060, KED_CONTROL_CHECK, "Suppress source in object code"},
    {1063, KED_CONTROL_CHECK, "No register variables"},
    {1061, KED_CONTROL_LABEL, "Code added to statements:"},
    {1062, KED_CONTROL_COMBO, ""},
};

constexpr KedDialogControl kCommonDefine[] = {
    {1037, KED_CONTROL_LABEL, "Defined symbols:  (one per line)"},
    {1059, KED_CONTROL_EDIT, ""},
};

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

constexpr KedDialogControl kCommonInclude[] = {
    {1087, KED_CONTROL_LABEL, "Include paths:  (one per line)"},
    {1088, KED_CONTROL_EDIT, ""},
};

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

constexpr KedDialogControl kAsmUndef[] = {
    {1125, KED_CONTROL_LABEL, "Predefined symbols:"},
    {1144, KED_CONTROL_CHECK, "__VYR_SYSTEMS_ASM"},
    {1117, KED_CONTROL_CHECK, "__FILE__"},
    {1118, KED_CONTROL_CHECK, "__LINE__"},
    {1119, KED_CONTROL_CHECK, "__TIME__"},
    {1120, KED_CONTROL_CHECK, "__DATE__"},
    {1121, KED_CONTROL_CHECK, "__TID__"},
};

template <std::size_t N>
constexpr KedDialogTemplate page(const char* name, const char* caption, const KedDialogControl (&controls)[N]) {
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
};

}  // namespace

const KedDialogTemplate* FindDialogTemplate(const char* name) {
  if (name == nullptr) return nullptr;
  for (const KedDialogTemplate& t : kTemplates)
    if (strcasecmp(t.name, name) == 0) return &t;
  return nullptr;
}
