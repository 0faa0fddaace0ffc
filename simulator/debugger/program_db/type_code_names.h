// The names of the type codes, as the debugger shows them.
#pragma once

namespace rimz80 {

// The position in this table is the type code, so the order must not change: "undefined" is 0,
// "pointer" 15, "enum" 44 and "plain char" 54. type_code_name_M01 checks a code against the
// table's size and gives "undefined" for 55 and above. A new name therefore goes at the end, under
// the next code.
inline constexpr const char* type_code_names[] = {
    "undefined",          "unsigned char",  "char",           "unsigned short",
    "short",              "unsigned int",   "int",            "unsigned long",
    "long",               "float",          "double",         "long double",
    "void",               "...",            "address",        "pointer",
    "array",              "struct",         "union",          "bits",
    "function",           "attribute",      "function body",  "dptr0",
    "dptr1",              "dptr2",          "dptr3",          "dptr4",
    "dptr5",              "dptr6",          "dptr7",          "cptr0",
    "cptr1",              "cptr2",          "cptr3",          "function1",
    "attribute1",         "cptr4",          "cptr5",          "cptr6",
    "cptr7",              "array1",         "data attribute", "func attribute",
    "enum",               "unsigned long long", "long long",  "bool",
    "wide char",          "typedef",        "pointer to member", "enum1",
    "struct_union",       "reference",      "plain char",
};

}  // namespace rimz80
