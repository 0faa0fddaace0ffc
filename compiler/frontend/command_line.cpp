// The parser over the argument list, the application of option nodes and
// the combination rules checked once the whole command line is read.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

CommandLineState& state() { return run().command_line; }

bool given(const OptionNode* node) { return node != nullptr && (node->flags & kGiven); }

// The search starts at the node's predecessor, so a head passed in yields the head of the group
// before it, which is how check_requirement steps back a second group. Null gives null.
OptionNode* group_head_before(OptionNode* node) {
  for (OptionNode* n = node != nullptr ? node->prev : nullptr; n != nullptr; n = n->prev)
    if (n->flags & kGroupHead) return n;
  return nullptr;
}

char letter_of(const OptionNode* node) { return node != nullptr ? node->letter : '?'; }

// A repeated option gets a copy behind the nodes of its letter, so that the
// repetitions keep their command-line order.
OptionNode* copy_behind_letter(OptionNode* match) {
  // The whole node is copied to keep the variable, handler and flag rules; what belongs to the
  // earlier occurrence is then cleared, while that occurrence keeps its own argument.
  auto* copy = static_cast<OptionNode*>(arena_alloc_M00(sizeof(OptionNode)));
  *copy = *match;
  copy->argument = nullptr;
  copy->flags &= ~static_cast<std::uint32_t>(kGiven);
  // Nodes of one letter stay adjacent. With a, b, b, c in the list, a further b goes between the
  // second b and c.
  OptionNode* before = match;
  while (before->next != nullptr && before->next->letter == match->letter) before = before->next;
  copy->prev = before;
  copy->next = before->next;
  if (before->next != nullptr) before->next->prev = copy;
  before->next = copy;
  if (state().last == before) state().last = copy;
  return copy;
}

// The checks have no else branches and rely on option_error_M00 not returning: a null node would
// be dereferenced right after its check.
void parse_option_word(toolshared::ArgumentWord* word) {
  const char* text = word->text;
  state().parsed_word = text;
  if (text[1] == '\0') option_error_M00("'-' not succeeded by character");
  OptionNode* node = find_option(text[1]);
  if (node == nullptr) option_error_M00("No such option");
  if (node->flags & kGiven) {
    if (node->flags & kOnce) option_error_M00("Option multiply defined");
    node = copy_behind_letter(node);
  }
  const char* rest = text + 2;
  if (node->flags & (kNoArgument | kNextWordArgument)) {
    if (*rest != '\0') option_error_M00("Illegal characters specified");
  } else {
    if ((node->flags & kRequiredArgument) && *rest == '\0') option_error_M00("Argument missing");
    // The argument points into the word's own text, so "-xabc" gives "abc", and a bare "-x" gives
    // an empty string where the argument is optional.
    node->argument = rest;
  }
  node->flags |= kGiven;
  if (node->flags & kNextWordArgument) {
    toolshared::ArgumentWord* next = word->next;
    if (next == nullptr) option_error_M00("Argument missing");
    if (next->text[0] == '-') option_error_M00("Argument started with '-'");
    node->argument = next->text;
    // With the cursor on the argument word, parse_options_M00 steps past it; left on the option,
    // it would open the argument as a source file.
    state().cursor = next;
  }
  apply_option_M00(node, kApplyWhileParsing);
}

// The nearest head before the node must be given; with kRequiresHeadOrPrevious the head of the
// group before that will do as well. The nearest head's letter is kept because the message names
// both, and '?' stands for a group that does not exist.
void check_requirement(OptionNode* node) {
  OptionNode* head = group_head_before(node);
  char remembered = '\0';
  if ((node->flags & kRequiresHeadOrPrevious) && !given(head)) {
    remembered = letter_of(head);
    head = group_head_before(head);
  }
  if (given(head)) return;
  begin_command_error_M00("Error in command line: ");
  console_text("Option '-%c' also requires the '-%c' ", node->letter, letter_of(head));
  if (node->flags & kRequiresHeadOrPrevious) console_text("or the '-%c' ", remembered);
  console_text("option\n");
  fatal_abort_M00();
}

}  // namespace

void make_argument_list_M00(int argc, char** argv) {
  state().arguments = toolshared::make_argument_list_M00(argc, argv, arena_alloc_M00);
}

void option_error_M00(const char* reason) {
  begin_command_error_M00(nullptr);
  console_text("Error in command line option '%s': %s\n", state().parsed_word, reason);
  fatal_abort_M00();
}

void parse_options_M00() {
  toolshared::ArgumentWord* first = state().arguments.first;
  // The first word is passed over. An empty list leaves the cursor null and ends in the missing
  // source file error.
  state().cursor = first != nullptr ? first->next : nullptr;
  // The cursor is read afresh from the shared state in each round, since parse_option_word may
  // have moved it.
  while (state().cursor != nullptr) {
    toolshared::ArgumentWord* word = state().cursor;
    if (word->text[0] == '-') {
      parse_option_word(word);
    } else {
      ++run().options.source_files;
      open_source_file_M03(word->text);
    }
    // After "-f" the cursor is on the file's name word, whose successor is
    // the first word the file gave.
    state().cursor = state().cursor->next;
  }
  if (run().options.source_files == 0) {
    begin_command_error_M00("Error in command line: No source file specified\n");
    fatal_abort_M00();
  }
}

// Both the parsing pass and the deferred pass come here, and the node's flags decide in which of
// them it takes effect. The current node is recorded even when nothing is applied.
void apply_option_M00(OptionNode* node, std::uint32_t when) {
  state().current = node;
  if (!(node->flags & when)) return;
  // The option inverts the variable's present value, whatever the default was: 0 becomes 1 and any
  // other value becomes 0, so giving it twice ends at 0 or 1 by parity.
  if (node->variable != nullptr) *node->variable = *node->variable == 0 ? 1 : 0;
  if (node->handler == nullptr) return;
  // A handler gets an empty string in place of a null argument, and any result but 0 rejects the
  // argument and ends the run.
  if (node->handler(node->argument != nullptr ? node->argument : "") == 0) return;
  begin_command_error_M00("Error in command line: ");
  console_text("Invalid argument to option '-%c'\n", node->letter);
  fatal_abort_M00();
}

void apply_deferred_options_M00() {
  OptionNode* head = state().head;
  // The list's first node is skipped, and options take effect in node order rather than
  // command-line order, except among repetitions of one letter.
  for (OptionNode* node = head != nullptr ? head->next : nullptr; node != nullptr; node = node->next) {
    if (!given(node)) continue;
    if (node->flags & kExcludesHead) {
      OptionNode* group = group_head_before(node);
      if (given(group)) {
        begin_command_error_M00("Error in command line: ");
        console_text("Option '-%c' cannot be combined with the '-%c' option\n", group->letter, node->letter);
        fatal_abort_M00();
      }
    } else if (node->flags & (kRequiresHead | kRequiresHeadOrPrevious)) {
      check_requirement(node);
    }
    // A node's own combination rule is checked before it is applied, but nodes ahead of it in the
    // list have already taken effect by then.
    apply_option_M00(node, kApplyAfterParsing);
  }
}

}  // namespace compiler
