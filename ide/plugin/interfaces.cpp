// The shared interfaces' destructors: their type information lives here.
#include "ide/plugin/ked_host_interface.h"

// Each destructor here is its class's first virtual function that is neither pure nor inline, so
// under the Itanium C++ ABI the vtable is emitted here too.
COHOptionDescriptor::~COHOptionDescriptor() = default;
OptionNumbering::~OptionNumbering() = default;
COHOption::~COHOption() = default;
COHOptionValueHolder::~COHOptionValueHolder() = default;
OptionHost::~OptionHost() = default;
ConfigurationContext::~ConfigurationContext() = default;
PageSection::~PageSection() = default;
GeneralSectionInterface::~GeneralSectionInterface() = default;
LinkerSectionInterface::~LinkerSectionInterface() = default;
PageRegistry::~PageRegistry() = default;
KedBase::~KedBase() = default;
