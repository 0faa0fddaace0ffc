// The core's directive bodies, bound by name into the directive table
// that the back end registers.
#pragma once

#include "assembler/registration.h"

namespace assembler {

using DirectiveBinder = void (*)(const char* name, DirectiveHandler body);

// Every core body (segments, storage, modules, symbols, listing and the
// small directives).
void bind_core_directives_A10(DirectiveBinder bind);
// The listing, cycle, radix, case, LOCSYM and SFR bodies.
void bind_directive_handlers_A10(DirectiveBinder bind);

// The body of a conditional directive by its class (1 .IF, 2 .ELSE,
// 3 .ENDIF); the statement driver runs it for those keywords.
DirectiveHandler conditional_body_A10(int directive_kind);

}  // namespace assembler
