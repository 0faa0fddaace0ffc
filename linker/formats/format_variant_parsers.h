// The modifier checks of the output formats that have modifiers.
#pragma once

#include "linker/formats/format_variant.h"

namespace linker {

void intel_standard_variants(VariantRecord& record);
void intel_extended_variants(VariantRecord& record);
// The debug output and the Vorda versions: "#" asks for the old version.
void vorda_variants(VariantRecord& record);

}  // namespace linker
