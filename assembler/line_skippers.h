// Reading over the rest of a statement or line, and the line readers the
// back end's operand parser uses.
#pragma once

namespace assembler {

// After an error and for directives that ignore the rest of their line:
// the current token becomes the end of line (or of input).
void skip_statement_rest();
// The // comment: reads up to the new line, which stays current.
void skip_rest_of_line();

// Stores characters from the current one into the buffer up to the
// terminator, a new line or the end of input; a run of blanks is stored as
// its first character.
void read_line_A05(char* buffer, int size, const char* terminator);

// Skips characters of skip_set, stores up to size - 1 characters up to a
// new line, the end of input or a character of stop_set, then skips to the
// end of the line. Returns -1 at the end of input, else 0.
int read_word_to_end_of_line(char* buffer, int size, const char* skip_set, const char* stop_set);
bool char_in_set(const char* set, int c);

}  // namespace assembler
