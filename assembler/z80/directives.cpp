/*
 * Supplies one handler per entry of the directive table and decides what it runs. OPT and the DEF
 * words get handlers of their own, while other entries get a forwarder that looks up its slot in
 * bodies when the directive is met. Bodies and data services can therefore be bound after the
 * handlers were handed out, and a reset makes both skip the rest of the statement again.
 */
#include "assembler/z80/directives.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/processor_options.h"
#include "assembler/z80/structured.h"
#include "assembler/z80/vocabulary.h"

namespace assembler::z80 {
namespace {

constexpr int kDirectiveCount = static_cast<int>(std::size(kDirectiveWords));

std::array<DirectiveHandler, kDirectiveCount> bodies{};

int data_item_missing(IdentNode*, int, int, int) {
  skip_statement_rest();
  return 0;
}
void dump_storage_missing(IdentNode*, int) { skip_statement_rest(); }
DataDirectiveServices data_services{data_item_missing, dump_storage_missing};

void run_body(int index, IdentNode* label) {
  DirectiveHandler body = bodies[static_cast<std::size_t>(index)];
  if (body != nullptr)
    body(label);
  else
    skip_statement_rest();
}

// A handler receives just the label, not its place in the table, so the index is built into a
// separate function for each entry.
template <int I>
void forward(IdentNode* label) {
  run_body(I, label);
}

template <int... I>
constexpr std::array<DirectiveHandler, sizeof...(I)> forwarders(std::integer_sequence<int, I...>) {
  return {forward<I>...};
}

constexpr auto kForwarders = forwarders(std::make_integer_sequence<int, kDirectiveCount>{});

// The directive words by name, made once: every run binds the core's
// bodies by name, and a walk over the table per name is a large share of
// a short run's start. The first word of a name is kept, as the walk found
// it.
int index_of(const char* name) {
  // The keys are views into the names of kDirectiveWords, not copies, so that text has to stay in
  // place for the whole run.
  static const std::unordered_map<std::string_view, int> by_name = [] {
    std::unordered_map<std::string_view, int> map;
    for (int i = 0; i < kDirectiveCount; ++i) map.emplace(kDirectiveWords[i].name, i);
    return map;
  }();
  const auto it = by_name.find(name);
  return it == by_name.end() ? -1 : it->second;
}

// DEFB, DEFM 1; DEFW 2; DEFA 4 (three bytes); DEFD 8 (four bytes).
void data_directive(IdentNode* label, int size_code) {
  // Only bit 0 differs between the two values: it is set for the first item of the list and clear
  // for those after it.
  int options = 0x781;
  for (;;) {
    data_services.data_item(label, size_code, options, 0);
    options = 0x780;
    if (current_token() != kCommaToken && carried_code(current_token()) != kCommaToken) break;
  }
  skip_statement_rest();
}

void defb(IdentNode* label) { data_directive(label, 1); }
void defw(IdentNode* label) { data_directive(label, 2); }
void defa(IdentNode* label) { data_directive(label, 4); }
void defd(IdentNode* label) { data_directive(label, 8); }
void defs(IdentNode* label) {
  get_next_token();
  data_services.dump_storage(label, 1);
  skip_statement_rest();
}
void opt(IdentNode* label) { option_B04(label); }

DirectiveHandler own_handler(const char* name) {
  if (std::strcmp(name, "OPT") == 0) return opt;
  if (std::strcmp(name, "DEFB") == 0 || std::strcmp(name, "DEFM") == 0) return defb;
  if (std::strcmp(name, "DEFW") == 0) return defw;
  if (std::strcmp(name, "DEFA") == 0) return defa;
  if (std::strcmp(name, "DEFD") == 0) return defd;
  if (std::strcmp(name, "DEFS") == 0) return defs;
  return nullptr;
}

}  // namespace

// Own handlers win over bound bodies: a body bound under DEFB is stored but not reached from the
// handler returned here. The index is not checked and must lie in 0 to kDirectiveCount - 1.
DirectiveHandler directive_handler(int index) {
  if (DirectiveHandler own = own_handler(kDirectiveWords[index].name)) return own;
  return kForwarders[static_cast<std::size_t>(index)];
}

// A name that is not in the table is ignored without a report.
void bind_directive_body(const char* name, DirectiveHandler body) {
  const int i = index_of(name);
  if (i >= 0) bodies[static_cast<std::size_t>(i)] = body;
}

void reset_directive_bodies() {
  bodies.fill(nullptr);
  data_services = {data_item_missing, dump_storage_missing};
}

// Both functions are called without a null test, so neither may be null.
void bind_data_directive_services(const DataDirectiveServices& services) { data_services = services; }

void structured_keyword_B00(IdentNode* label) { structured_entry_B06(label); }

void conditional_directive_B00(IdentNode*) { skip_statement_rest(); }

}  // namespace assembler::z80
