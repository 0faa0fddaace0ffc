// Repeat blocks: REPT, REPTI and REPTC record the lines up to the matching
// ENDR and hand them to the expansion reader once per iteration (REPTI
// and REPTC with the formal replaced by the item). A repeat block in the
// body is read when its outer iteration reaches it, so that it repeats
// inside every outer iteration, each block where its header stands.
#pragma once

#include <string>
#include <vector>

namespace assembler {

struct IdentNode;

void rept_directive_A10(IdentNode* label);
void repti_directive_A10(IdentNode* label);
void reptc_directive_A10(IdentNode* label);
void endr_directive_A10(IdentNode* label);

// The items of REPTI and REPTC headers (the text after the directive);
// *formal gets the formal name.
std::vector<std::string> repti_items(const std::string& header, std::string* formal);
std::vector<std::string> reptc_items(const std::string& header, std::string* formal);

void reset_repeats_A10();

}  // namespace assembler
