// Modules and symbol directives.
#pragma once

#include <cstdint>

namespace assembler {

struct AmBlock;
struct IdentNode;
struct LabelRecord;

using DeclarationAction = void (*)(LabelRecord* label, std::intptr_t argument);

// MODULE and NAME use the label in front of them, if there is one; ENDMOD, END, PUBLIC, EXTERN and
// LOCAL ignore theirs.
void new_module_A10(IdentNode* label);
void name_directive_A10(IdentNode* label);
void endmod_directive_A10(IdentNode* label);
void end_directive_A10(IdentNode* label);
// The action, which may be null, runs for each newly accepted name with the argument passed
// through.
void declare_symbols_A10(std::uint32_t flag, DeclarationAction action, std::intptr_t argument);
void public_directive_A10(IdentNode* label);
void extern_directive_A10(IdentNode* label);
void local_directive_A10(IdentNode* label);
void equ_directive_A10(IdentNode* label);
void defl_directive_A10(IdentNode* label);
void define_directive_A10(IdentNode* label);
// Both return 1 when the label took the value, otherwise 0.
int define_equate_A10(IdentNode* label, AmBlock* previous, bool keep_previous);
int redefine_label_A10(IdentNode* label, bool redefinable);

}  // namespace assembler
