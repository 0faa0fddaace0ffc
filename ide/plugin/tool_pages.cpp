// The sections of the tools whose option sets have no pages yet; each set
// replaces its builder here with one in a file of its own.
#include "ide/plugin/page_builders.h"

void BuildLinkerPages(PageRegistry& registry) { registry.LinkerSection("TOVIK", 0); }
void BuildCompilerPages(PageRegistry& registry) { registry.TranslatorSection("UCXZ80", 0); }
void BuildAssemblerPages(PageRegistry& registry) { registry.TranslatorSection("QELZ80", 0); }
void BuildDebuggerPages(PageRegistry& registry) { registry.DebuggerSection("Lokar", 0); }
