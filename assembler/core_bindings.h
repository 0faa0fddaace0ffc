// The hooks the core installs in the scanner, the labels, the diagnostics
// and the back end's directive table when an assembly starts.
#pragma once

namespace assembler {

// All state of the passes, segments, records and directives of a
// previous run goes.
void reset_passes_state_A03();
// Scanner, label, record and nesting hooks.
void install_core_bindings_A03();
// The directive words and the predefined symbols, once per run and before
// the options that act after the command line is read, so that "-U__FILE__"
// finds the symbol it removes.
void install_predefined_symbols_A03();
// The core's directive bodies and data services into the back end.
void bind_backend_directives_A03();
// Records of a new module start from its segments' markers.
void reset_avm_records_keep_A08();
// Hands the module to the test observer, if one is set.
void notify_resolve_observer_A03();

}  // namespace assembler
