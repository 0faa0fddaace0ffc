// The end of a module: the chains joined into one list, the empty-module
// rule, external numbers, and the object records.
#include "assembler/avm_records.h"
#include "assembler/code_writer.h"
#include "assembler/diagnostics.h"
#include "assembler/labels.h"
#include "assembler/module_output.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"
#include "assembler/segments.h"

namespace assembler {
namespace {

constexpr int kEmptyModule = 17;
constexpr std::int32_t kNoExternalNumber = 0xFFFF;

bool counts_as_content(const StatementRecord* r) { return r->kind != kEmptyLine && r->kind != kModuleStart; }

// Two consecutive statements that are neither empty lines nor module
// starts make a module worth writing.
bool module_is_empty(ChainRecord* list, StatementRecord** first) {
  int run = 0;
  *first = nullptr;
  for (ChainRecord* c = list; c != nullptr; c = c->next) {
    StatementRecord* r = as_statement(c);
    if (r == nullptr) continue;
    if (*first == nullptr) *first = r;
    if (r->kind == kModuleStart) {
      run = 0;
      continue;
    }
    run = counts_as_content(r) ? run + 1 : 0;
    if (run >= 2) return false;
  }
  return true;
}

// The walk ends at the last of the declarations the module made (they lead
// its list, so the statements behind them are not visited); where fewer
// are met than were made (a record cleared since), it goes to the end.
void number_externals(ChainRecord* list, std::int64_t declarations) {
  std::int32_t next = 0;
  for (ChainRecord* c = list; c != nullptr && declarations > 0; c = c->next) {
    StatementRecord* r = as_statement(c);
    if (r == nullptr || r->kind != kGeneratedDeclaration) continue;
    --declarations;
    LabelRecord* l = label_of(r->operation);
    if (l == nullptr || (l->flags & kLabelExtern) == 0 || (l->flags & kLabelLocal) != 0) continue;
    if (l->word1 != kNoExternalNumber) continue;
    if (l->references > 1 || options().declare_unused_externals != 0) l->word1 = next++;
  }
}

}  // namespace

bool write_module_A03() {
  end_machine_rec_A23();
  if (SegmentRecord* s = current_segment_record_A09()) s->saved_current = current_record_A08();
  ModuleState& m = module_state_A03();
  auto* marker = cleared<MarkerRecord>();
  marker->tag = m.program_module ? kProgramModuleStart : kLibraryModuleStart;
  join_segment_chains_A09(marker);
  new_marker_record_A08(kChainEnd);
  new_marker_record_A08(kChainEnd);
  StatementRecord* first = nullptr;
  const std::int64_t declarations = take_module_declarations_A08();
  if (!module_is_empty(marker, &first)) {
    number_externals(marker, declarations);
    set_pass_flag_A03(true);
    module_output().write_object(marker);
    set_pass_flag_A03(false);
    return true;
  }
  const bool unfinished = m.module_open && !m.module_ended;
  if (!unfinished && first != nullptr) {
    set_text_argument_A01(m.name);
    user_warning_pass2_A01(2, first, kEmptyModule, kOperationColumn);
  }
  return false;
}

}  // namespace assembler
