// Token helpers of the parsers: the token backup and small token tests.
#pragma once

namespace assembler {

inline constexpr int kTokenBackupSize = 4;

// Mode 1 saves the current token (enable sets whether gets return it),
// 2 gets the oldest saved one back (1 when it did), 3 empties the backup.
int save_or_get_token_A07(int mode, int enable);
// A saved token waits to be got back (mode 2 would give it).
bool token_backup_waiting();
int token_is_A07(int code);
void skip_tokens_A07(int code);
int next_token_code_A07();
// The preprocessor's "defined" test: 1 when the name (alone or in
// parentheses) has a #define.
int scan_defined_A07();

void reset_token_helpers_A07();

}  // namespace assembler
