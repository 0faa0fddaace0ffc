// The directive handlers the back end registers. Each core directive is a
// forwarder to the body bound under its name; OPT and the data directives
// are the back end's own.
#pragma once

#include "assembler/registration.h"

namespace assembler::z80 {

// The handler registered for the directive at this place of the directive
// table.
DirectiveHandler directive_handler(int index);

// The core's bodies: bound by name; an unbound body reads over the rest of
// the statement.
void bind_directive_body(const char* name, DirectiveHandler body);
void reset_directive_bodies();

// What the data directives call in the core.
struct DataDirectiveServices {
  int (*data_item)(IdentNode* label, int size_code, int options, int reserved);
  void (*dump_storage)(IdentNode* label, int unit_code);
};
void bind_data_directive_services(const DataDirectiveServices& services);

void structured_keyword_B00(IdentNode* label);
void conditional_directive_B00(IdentNode* label);

}  // namespace assembler::z80
