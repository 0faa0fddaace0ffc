#pragma once

namespace linker {

// A blank line and the product and notice lines, each indented by five
// blanks; to the IDE agent when there is one.
void print_sign_on();

}  // namespace linker
