// The linker's output formats and format variants: the items of the two
// combo boxes, with the list versions that added them.
#pragma once

#include <span>

#include "ide/plugin/option_values.h"

std::span<const ListItem> LinkerOutputFormats();
std::span<const ListItem> LinkerFormatVariants();
// Whether the variant with the id can be chosen for the format with the id.
bool FormatVariantAvailable(std::int32_t variant_id, std::int32_t format_id);
// The extension of the output file for the format with the id (none: any
// id the table does not name, which gets the target's own extension).
CString FormatOutputExtension(std::int32_t format_id);
// The extension of the secondary output file; empty when the format has
// none.
CString FormatSecondaryExtension(std::int32_t format_id);
