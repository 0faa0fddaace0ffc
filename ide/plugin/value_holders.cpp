// Value holders bind an option to the controls of an open page.
#include "ide/plugin/options.h"

COHOptionValueHolder* COHCheckOption::CreateValueHolder(ConfigurationContext&) { return nullptr; }
COHOptionValueHolder* COHRadioOption::CreateValueHolder(ConfigurationContext&) { return nullptr; }
COHOptionValueHolder* COHListOption::CreateValueHolder(ConfigurationContext&) { return nullptr; }
COHOptionValueHolder* COHEditOption::CreateValueHolder(ConfigurationContext&) { return nullptr; }
COHOptionValueHolder* COHEditBOption::CreateValueHolder(ConfigurationContext&) { return nullptr; }
