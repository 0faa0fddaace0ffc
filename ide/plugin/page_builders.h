// The page builders of the option sets, in the order the IDE gets them.
#pragma once

#include "ide/plugin/ked_host_interface.h"

using PageBuilder = void (*)(PageRegistry& registry);

void BuildGeneralPages(PageRegistry& registry);
void BuildLinkerPages(PageRegistry& registry);
void BuildCompilerPages(PageRegistry& registry);
void BuildAssemblerPages(PageRegistry& registry);
void BuildDebuggerPages(PageRegistry& registry);

inline constexpr PageBuilder kPageBuilders[] = {
    BuildGeneralPages, BuildLinkerPages, BuildCompilerPages, BuildAssemblerPages, BuildDebuggerPages,
};
