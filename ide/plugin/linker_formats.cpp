/*
 * Holds the fixed tables of linker output formats and format variants, and answers by format id
 * which variants and file extensions go with a format. Two private tables are turned into ListItem
 * vectors on first use and handed out as spans for the two combo boxes. The query functions search
 * small tables of inclusive id ranges, so they work on ids and not on positions in a list. Ids the
 * extension table does not name fall back to the target's own extension, which comes from the
 * target hooks.
 */
#include "ide/plugin/linker_formats.h"

#include <vector>

#include "ide/plugin/target_hooks.h"

namespace {

// One row of either combo box table, kept as plain constants so that the tables need no run-time
// construction; items_of turns rows into ListItems.
struct Item {
  const char* text;
  const char* word;  // null: the item adds no word
  // The id is what the range tables below refer to. It is independent of the row's position:
  // "coff" is the twelfth row but has id 50.
  std::int32_t id;
  int added_in;      // the list version that added the item
};

constexpr Item kFormats[] = {
    {"aomf8051", "-Faomf8051", 5, 0},
    {"aomf8096", "-Faomf8096", ListItem::kNoId, 0},
    {"aomf80196", "-Faomf80196", ListItem::kNoId, 0},
    {"aomf80251", "-Faomf80251", 51, 5},
    {"ashling", "-Fashling", 10, 0},
    {"ashling-6301", "-Fashling-6301", ListItem::kNoId, 0},
    {"ashling-6801", "-Fashling-6801", ListItem::kNoId, 0},
    {"ashling-64180", "-Fashling-64180", ListItem::kNoId, 0},
    {"ashling-8080", "-Fashling-8080", ListItem::kNoId, 0},
    {"ashling-8085", "-Fashling-8085", ListItem::kNoId, 0},
    {"ashling-z80", "-Fashling-z80", ListItem::kNoId, 0},
    {"coff", "-Fcoff", 50, 4},
    {"debug (vorda)", "-Fdebug", 8, 0},
    {"debug-intel-ext", "-Fdebug-intel-ext", 21, 0},
    {"debug-intel-std", "-Fdebug-intel-std", 20, 0},
    {"debug-motorola", "-Fdebug-motorola", 19, 0},
    {"elf/dwarf", "-Felf", 49, 3},
    {"extended-tekhex", "-Fextended-tekhex", ListItem::kNoId, 0},
    {"hp", "-Fhp", 22, 0},
    {"hp-code", "-Fhp-code", 11, 0},
    {"hp-symb", "-Fhp-symb", 12, 0},
    {"ieee-695", "-Fieee695", 43, 2},
    {"intel-standard", "-Fintel-standard", 6, 0},
    {"intel-extended", "-Fintel-extended", 9, 0},
    {"millenium", "-Fmillenium", ListItem::kNoId, 0},
    {"motorola", "-Fmotorola", 52, 0},
    {"msd", "-Fmsd", 13, 0},
    {"msd-i", "-Fmsd-i", 26, 0},
    {"msd-m", "-Fmsd-m", 27, 0},
    {"msd-t", "-Fmsd-t", 28, 0},
    {"msp430-txt", "-Fmsp430_txt", 45, 2},
    {"mpds", "-Fmpds", 23, 0},
    {"mpds-code", "-Fmpds-code", 7, 0},
    {"mpds-i", "-Fmpds-i", 24, 0},
    {"mpds-m", "-Fmpds-m", 25, 0},
    {"mpds-symb", "-Fmpds-symb", 4, 0},
    {"nec", "-Fnec", 29, 0},
    {"nec2", "-Fnec2", 30, 0},
    {"nec2-symbolic", "-Fnec2-symbolic", 14, 0},
    {"nec78k", "-Fnec78k", 31, 0},
    {"nec78k-symbolic", "-Fnec78k-symbolic", 15, 0},
    {"nec-symbolic", "-Fnec-symbolic", 16, 0},
    {"pentica-a", "-Fpentica-a", 0, 0},
    {"pentica-ai", "-Fpentica-ai", 32, 0},
    {"pentica-am", "-Fpentica-am", 33, 0},
    {"pentica-b", "-Fpentica-b", 1, 0},
    {"pentica-bi", "-Fpentica-bi", 34, 0},
    {"pentica-bm", "-Fpentica-bm", 35, 0},
    {"pentica-c", "-Fpentica-c", 2, 0},
    {"pentica-ci", "-Fpentica-ci", 36, 0},
    {"pentica-cm", "-Fpentica-cm", 37, 0},
    {"pentica-d", "-Fpentica-d", 3, 0},
    {"pentica-di", "-Fpentica-di", 38, 0},
    {"pentica-dm", "-Fpentica-dm", 39, 0},
    {"rca", "-Frca", ListItem::kNoId, 0},
    {"simple", "-Fsimple", 42, 1},
    {"symbolic", "-Fsymbolic", ListItem::kNoId, 0},
    {"sysrof", "-Fsysrof", 17, 0},
    {"tektronix", "-Ftektronix", 18, 0},
    {"ti7000", "-Fti7000", ListItem::kNoId, 0},
    {"typed", "-Ftyped", ListItem::kNoId, 0},
    {"vorda", "-Fvorda", 46, 2},
    {"vorda 5 (forced)", "-Fvorda5", 47, 2},
    {"vorda 6 (forced)", "-Fvorda6", 48, 2},
    {"xcoff78k", "-Fxcoff78k", 44, 2},
    {"zax", "-Fzax", ListItem::kNoId, 0},
    {"zax-i", "-Fzax-i", 40, 0},
    {"zax-m", "-Fzax-m", 41, 0},
};

// Different variants may share a word, as "-Y0" does, because its meaning depends on the format
// chosen. The id tells such rows apart, so look variants up by id and not by word.
constexpr Item kVariants[] = {
    {"None", nullptr, 0, 0},
    {"Symbols as 'module:symbolname'", "-Y0", 1, 0},
    {"Labels and lines as 'module:symbolname'", "-Y1", 2, 0},
    {"Lines as 'module:symbolname'", "-Y2", 3, 0},
    {"Extra type information for Hitex", "-Y0", 4, 0},
    {"End only with :00000001FF", "-Y0", 5, 0},
    {"End with PGMENTRY, else :00000001FF", "-Y1", 6, 0},
    {"Fill with OxFF instead", "-Y0", 7, 0},
    {"Old VORDA version", "-Y#", 8, 0},
    {"Segmented variant", "-Y0", 9, 0},
    {"32-bit linear variant", "-Y1", 10, 0},
    {"No debug information", "-yn", 12, 2},
    {"Multiple ELF program sections", "-yp", 13, 3},
    {"Arm compatible", "-ya", 14, 3},
    {"Use linker command file to specify format variants", nullptr, 11, 1},
};

// The format ids (inclusive ranges) for which a variant id is offered.
struct Availability {
  std::int32_t first_variant, last_variant;
  std::int32_t first_format, last_format;
};

// Each variant id occurs in one row only, which the search in FormatVariantAvailable relies on.
// Variant 0, "None", has no row and is handled there in code.
constexpr Availability kAvailable[] = {
    {1, 3, 0, 4}, {4, 4, 5, 5}, {5, 6, 6, 6}, {7, 7, 7, 7}, {8, 8, 8, 8},
    {9, 10, 9, 9}, {11, 11, 43, 44}, {12, 14, 49, 49},
};

// Output extensions by format id (inclusive ranges).
struct Extension {
  std::int32_t first, last;
  const char* extension;
};

// The ranges do not overlap, so the order of the rows does not matter. The empty extension for id
// 10 is a real answer: it keeps that format from getting the target's extension.
constexpr Extension kExtensions[] = {
    {4, 4, ".sym"},   {13, 16, ".sym"}, {7, 7, ".tsk"},   {23, 23, ".tsk"}, {8, 8, ".dbg"},
    {19, 21, ".dbg"}, {46, 48, ".dbg"}, {10, 10, ""},     {11, 11, ".x"},   {22, 22, ".x"},
    {12, 12, ".l"},   {17, 17, ".abs"}, {18, 18, ".hex"}, {24, 24, ".hex"}, {26, 31, ".hex"},
    {40, 41, ".hex"}, {25, 25, ".s19"}, {32, 39, ".obj"}, {42, 42, ".raw"}, {43, 43, ".695"},
    {44, 44, ".lnk"}, {45, 45, ".txt"}, {49, 49, ".elf"}, {50, 50, ".cof"},
};

// N is deduced from the table, so a new row needs no count to be changed elsewhere.
template <std::size_t N>
std::vector<ListItem> items_of(const Item (&table)[N]) {
  std::vector<ListItem> items;
  items.reserve(N);
  for (const Item& item : table)
    items.push_back(ListItem::AddedIn(item.added_in, item.text, SwitchEntry(item.word), item.id));
  return items;
}

}  // namespace

// The vector is a function-local static because the option declarations call this while
// namespace-scope objects are still being built. It is never changed afterwards, so the span stays
// valid.
std::span<const ListItem> LinkerOutputFormats() {
  static const std::vector<ListItem> items = items_of(kFormats);
  return items;
}

std::span<const ListItem> LinkerFormatVariants() {
  static const std::vector<ListItem> items = items_of(kVariants);
  return items;
}

bool FormatVariantAvailable(std::int32_t variant_id, std::int32_t format_id) {
  // Formats 43 and 44 must have their variant specified: "None" is refused for them, and variant
  // 11 is the one the table offers.
  if (variant_id == 0) return format_id != 43 && format_id != 44;
  for (const Availability& a : kAvailable) {
    // The first row holding the variant decides. Variant 13 with format 49 matches the row {12,
    // 14, 49, 49} and gives true; with format 50 it gives false.
    if (a.first_variant <= variant_id && variant_id <= a.last_variant)
      return a.first_format <= format_id && format_id <= a.last_format;
  }
  return false;
}

CString FormatOutputExtension(std::int32_t format_id) {
  for (const Extension& e : kExtensions)
    if (e.first <= format_id && format_id <= e.last) return e.extension;
  // Reached for ids without a row, such as 5, 6, 9 or 51.
  return TargetOutputExtension();
}

CString FormatSecondaryExtension(std::int32_t format_id) {
  // For the debug formats 19 to 21 the main file is ".dbg", and the target's own extension goes to
  // the secondary file instead.
  if (19 <= format_id && format_id <= 21) return TargetOutputExtension();
  if (format_id == 22) return ".l";
  if (23 <= format_id && format_id <= 41) return ".sym";
  return "";
}
