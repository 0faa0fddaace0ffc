// The dialog templates of the option pages, found by name.
#pragma once

#include "ide/plugin/ked_host_interface.h"

// The template whose name equals the given one without regard to case
// (ASCII letters only), or null.
const KedDialogTemplate* FindDialogTemplate(const char* name);
