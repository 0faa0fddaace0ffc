/*
 * Registers the core's directive bodies by calling a caller-supplied binder with each keyword, and
 * maps a conditional class to its body. The symbol, segment, storage, macro and repeat keywords
 * are bound first, then the same binder is passed on for the listing and SFR group. Conditionals
 * are not bound by name; they are looked up by class number.
 */
#include "assembler/directive_bodies.h"

#include "assembler/conditional.h"
#include "assembler/macros.h"
#include "assembler/module_directives.h"
#include "assembler/repeats.h"
#include "assembler/segments.h"
#include "assembler/storage.h"

namespace assembler {

void bind_core_directives_A10(DirectiveBinder bind) {
  bind("END", end_directive_A10);
  bind("NAME", name_directive_A10);
  bind("MODULE", new_module_A10);
  bind("ENDMOD", endmod_directive_A10);
  bind("PUBLIC", public_directive_A10);
  bind("EXTERN", extern_directive_A10);
  bind("ORG", org_directive_A10);
  bind("ASEG", aseg_directive_A10);
  bind("RSEG", rseg_directive_A10);
  bind("STACK", stack_directive_A10);
  bind("COMMON", common_directive_A10);
  bind("ALIGN", align_directive_A10);
  bind("ALIGNRAM", alignram_directive_A10);
  bind("EVEN", even_directive_A10);
  bind("ODD", odd_directive_A10);
  bind("DEFL", defl_directive_A10);
  // Two spellings can share one body: ASSIGN runs the DEFL body, just as = runs EQU and ENDMAC
  // runs ENDM.
  bind("ASSIGN", defl_directive_A10);
  bind("EQU", equ_directive_A10);
  bind("=", equ_directive_A10);
  bind("DEFINE", define_directive_A10);
  bind("LOCAL", local_directive_A10);
  bind("MACRO", macro_directive_A10);
  bind("ENDM", endm_directive_A10);
  bind("ENDMAC", endm_directive_A10);
  bind("EXITM", exitm_directive_A10);
  bind("REPT", rept_directive_A10);
  bind("REPTI", repti_directive_A10);
  bind("REPTC", reptc_directive_A10);
  bind("ENDR", endr_directive_A10);
  bind_directive_handlers_A10(bind);
}

DirectiveHandler conditional_body_A10(int directive_kind) {
  switch (directive_kind) {
    case 1: return if_directive_A10;
    case 2: return else_directive_A10;
    case 3: return endif_directive_A10;
    // Any other class gives null, so the caller has to test the result before calling it.
    default: return nullptr;
  }
}

}  // namespace assembler
