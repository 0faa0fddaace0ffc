/*
 * Keeps one set of service pointers for the run; installing replaces the whole set at once.
 */
#include "linker/placement/expression_services.h"

namespace linker {
namespace {
ExpressionServices installed_services;
}

void set_expression_services(const ExpressionServices& services) { installed_services = services; }

const ExpressionServices& expression_services() { return installed_services; }

}  // namespace linker
