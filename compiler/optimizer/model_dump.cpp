/*
 * Sets the current function's option flags, starts block building from its statement list, resets
 * the optimizer's state for a new run, and prints the model as text. The dump lists the blocks
 * first, each followed by its constant, address and expression records, then the control tree,
 * indented by depth. It names blocks by number instead of address, so dumps of two runs can be
 * compared.
 */
#include <cstdio>

#include "compiler/optimizer/function_model.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/constant_folding.h"
#include "compiler/optimizer/life_services.h"
#include "compiler/optimizer/register_distribution.h"
#include "compiler/optimizer/xrefs.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {

// `has_letter` reads these words: letters from 'a' up test `opt_flags2`, those below it
// `opt_flags`.
void set_function_flags(std::uint32_t opt_flags, std::uint32_t opt_flags2) {
  optimizer_flags().opt_flags = opt_flags;
  optimizer_flags().opt_flags2 = opt_flags2;
}

void block_passes_X06(CvmRecord* first) {
  // The statements hang off the function entry.
  CvmRecord* enter = first != nullptr ? first->prev : nullptr;
  // A null `first` ends here too, like a list whose first statement does not directly follow the
  // function entry.
  if (enter == nullptr || enter->op != kFunctionEnter) internal_error("block_passes_X06", "No function entry");
  build_blocks_X06(enter);
}

void reset_function_model() {
  reset_model_run();
  reset_warning_memory();
  reset_life_services();
  reset_register_distribution();
  reset_xrefs();
}

namespace {

// snprintf cuts the text at 255 characters; the newline is added apart, so a cut line still ends.
void line(std::string& out, const char* format, auto... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  out += buffer;
  out += '\n';
}

// Node numbers follow the tree order, so a dump never shows an address.
std::uint32_t block_number(const CtrlNode* n) { return n->block != nullptr ? n->block->number >> 16 : 0; }

void dump_nodes(std::string& out, const CtrlNode* chain, int depth) {
  for (const CtrlNode* n = chain; n != nullptr; n = n->next) {
    std::string exits;
    for (const ConnectionLink* l = n->exits; l != nullptr; l = l->next) exits += " " + std::to_string(block_number(l->node));
    // The empty string padded to width depth * 2 makes the indent: four spaces at depth 2.
    line(out, "%*snode kind %d block %u entries %d exits%s", depth * 2, "", n->kind, block_number(n),
         count_links(n->entries), exits.empty() ? " -" : exits.c_str());
    dump_nodes(out, n->first_child, depth + 1);
  }
}

void dump_usages(std::string& out, const char* name, const UsageTree* tree) {
  if (tree == nullptr) return;
  for (const UsageRecord* u : *tree) {
    std::string entries;
    for (const ClistEntry* e = u->cvm_list; e != nullptr; e = e->next) {
      char item[48];
      // A real entry at statement 0x20000 with both events 0 prints as 1@20000:0/0.
      std::snprintf(item, sizeof item, " %d@%x:%u/%u", e->kind, e->stat_no, e->event, e->event2);
      entries += item;
    }
    const CvmRecord* r = representative(u);
    line(out, "  %s class 0x%02x op %d count %u common %u:%s", name, r != nullptr ? get_cvm_type_X05(r) : 0u,
         r != nullptr ? r->op : 0, u->count, u->common_count, entries.c_str());
  }
}

}  // namespace

std::string dump_model() {
  std::string out;
  const FunctionModel& m = model();
  for (const Block* b = m.blocks != nullptr ? m.blocks->next : nullptr; b != nullptr; b = b->next) {
    // The upper half of the number is shown: 0x30000 prints as block 3.
    line(out, "block %u first %d last %d entries %d exits %d", b->number >> 16, b->first_cvm->op, b->last_cvm->op,
         b->ctrl != nullptr ? count_links(b->ctrl->entries) : 0, b->ctrl != nullptr ? count_links(b->ctrl->exits) : 0);
    dump_usages(out, "const", b->const_usages);
    dump_usages(out, "address", b->address_usages);
    dump_usages(out, "expr", b->expr_usages);
  }
  if (m.root != nullptr) dump_nodes(out, m.root, 0);
  return out;
}

}  // namespace optimizer
