#include "assembler/back_end.h"
#include "assembler/core_services.h"

namespace assembler {
namespace {

StatementRecord* current = nullptr;

}  // namespace

StatementRecord* get_backend_ptr_AI00() {
  if (current == nullptr)
    internal_error_AI00("get_backend_ptr_AI00", "get_backend_ptr_AI00() not valid", 0, 0);
  return current;
}

void set_backend_statement_AI00(StatementRecord* statement) { current = statement; }

}  // namespace assembler
