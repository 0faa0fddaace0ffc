/*
 * Keeps a small first-in, first-out queue of tokens that get_next_token hands out before it reads
 * on, and tests the current token against fixed codes. A registered spelling arrives as a kind
 * such as kDelimiterKind, so the tests look through its node for the code it stands for. The queue
 * is shared state, and the "defined" scan uses it to give back a line end.
 */
#include "assembler/token_helpers.h"

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/registration.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

struct SavedToken {
  int code;
  IdentNode* ident;
};

struct Backup {
  SavedToken entries[kTokenBackupSize];
  int count = 0;
  bool enabled = false;
};

Backup backup;

int node_code(int code) {
  IdentNode* node = current_ident();
  if (node == nullptr || node->am == nullptr) return code;
  return carried_code(code);
}

}  // namespace

bool token_backup_waiting() { return backup.enabled && backup.count != 0; }

int save_or_get_token_A07(int mode, int enable) {
  switch (mode) {
    case 1:
      if (backup.count == kTokenBackupSize) {
        internal_error_AI00("A07:save_or_get_token_A07", "Backup overflow", kTokenBackupSize, 0);
        return 1;
      }
      backup.entries[backup.count++] = SavedToken{current_token(), current_ident()};
      // The latest save decides for the whole queue: with 0, tokens saved earlier are held back
      // too.
      backup.enabled = enable != 0;
      return 1;
    case 2: {
      if (!backup.enabled || backup.count == 0) return 0;
      SavedToken oldest = backup.entries[0];
      for (int i = 1; i < backup.count; ++i) backup.entries[i - 1] = backup.entries[i];
      --backup.count;
      set_current_token(oldest.code);
      set_current_ident(oldest.ident);
      return 1;
    }
    case 3:
      backup.count = 0;
      return 1;
    default:
      internal_error_AI00("A07:save_or_get_token_A07", "Illegal case", mode, 0);
      return 0;
  }
}

int token_is_A07(int code) {
  int token = current_token();
  if (token == code) return 1;
  IdentNode* node = current_ident();
  if (node == nullptr || node->am == nullptr) return 0;
  if (token == kOperatorKind && node->am->kind == kOperatorKind)
    return am_pointer<OperatorRecord>(node->am)->code == code ? 1 : 0;
  // A delimiter keeps its code in the value itself, an operator in a record behind it.
  // carried_code does not resolve kPartOfIdentifierKind, so it is matched here.
  if ((token == kDelimiterKind || token == kPartOfIdentifierKind) && node->am->kind == token)
    return node->am->value == code ? 1 : 0;
  return 0;
}

void skip_tokens_A07(int code) {
  for (;;) {
    int token = current_token();
    IdentNode* node = current_ident();
    bool delimiter = token == kDelimiterKind && node != nullptr && node->am != nullptr && node->am->value == code;
    if (token != code && !delimiter) return;
    get_next_token();
  }
}

// Returns the carried code while current_token() keeps the kind: a delimiter node with value 26
// gives 26, but the current token stays kDelimiterKind.
int next_token_code_A07() { return node_code(get_next_token()); }

int scan_defined_A07() {
  NameEntryFlags& flags = name_entry_flags();
  bool saved = flags.defined_test;
  flags.defined_test = true;
  int result = 0;
  bool parenthesis = false;
  bool have_name = false;
  for (;;) {
    // Reads from the scanner directly, because get_next_token would expand the very name under
    // test.
    int code = node_code(lex_token());
    set_current_token(code);
    if (code == kBlankToken) continue;
    // A line that ends before the name gives 0; one that ends before the ")" keeps the result
    // found.
    if (code == kEndOfLineToken || code == kEndOfInputToken) {
      // The line end still belongs to the expression.
      save_or_get_token_A07(1, 1);
      break;
    }
    if (!have_name && !parenthesis && code == kOpenParenToken) {
      parenthesis = true;
      continue;
    }
    if (!have_name && code == kIdentToken) {
      IdentNode* node = current_ident();
      result = node != nullptr && node->define != nullptr ? 1 : 0;
      have_name = true;
      // For "(ABC)" the loop goes on to the ")"; a bare ABC ends here, so what follows it stays
      // unread.
      if (!parenthesis) break;
      continue;
    }
    if (have_name && code == kCloseParenToken) break;
    user_error_A01(0, nullptr);
  }
  flags.defined_test = saved;
  return result;
}

void reset_token_helpers_A07() { backup = Backup{}; }

}  // namespace assembler
