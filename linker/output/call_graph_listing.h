// The "Call Graph" and "Stack Usage" sections of the map file and the
// release of the listing trees the link phase records for them. Until the
// link phase builds function trees there is no tree to list: the call
// graph reports that no information is available and the stack usage is
// computed for no processor of this family.
#pragma once

namespace linker {

void list_call_graph(bool html);
void list_stack_usage(bool html);
void free_call_graph_listing();

}  // namespace linker
