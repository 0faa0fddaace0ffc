// Types and scoped names as C-like text, for messages and conflict reports.
#pragma once

#include <string>

#include "linker/driver/text_sink.h"
#include "linker/input/type_model.h"

namespace linker {

// The reasons of a failed compare_types go here while it is set.
extern TextSink* type_reason_sink;

// The full text of a name ("" for none).
std::string scoped_name_text(const scoped_name* name, unsigned options = 0x46);
// Writes "  <declaration of name with the type>;\n".
void print_type_in_module(TextSink* sink, const type_ref& type, const scoped_name* name);
void print_type_conflict(TextSink* sink, type_record* record, const scoped_name* name);
// The declaration text without the frame ("int * x").
std::string declaration_text(const type_ref& type, const std::string& name, unsigned options);

}  // namespace linker
