// Feeds a text through the real source reader (host getc on a file) into
// the scanner or the token front end and records each token with the
// diagnostics it caused.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace scanner_test {

struct Token {
  int code;
  std::string text;   // name, string text or the token text
  long value;         // integer and character constants
  int kind;           // identifier kind of the current node, or -1
  std::string notes;  // diagnostics reported while it was read
};

class Harness {
 public:
  Harness();
  ~Harness();

  // Writes the source and makes it the run's input (name as given).
  void open(const std::string& text, const std::string& name = "t.s01");

  // Tokens of the scanner (lex_token) or the front end (get_next_token)
  // until `lines` ends of line, the end of input or a fatal stop.
  std::vector<Token> scan(int lines = 1);
  std::vector<Token> front(int lines = 1);

  // Console text since the last call: diagnostics and internal errors.
  std::string take_notes();
  bool stopped() const { return stopped_; }
  int exit_status() const { return exit_status_; }

 private:
  template <class Reader>
  std::vector<Token> collect(Reader read, int lines);

  std::vector<std::FILE*> files_;  // every file open() opened
  std::size_t seen_ = 0;
  bool stopped_ = false;
  int exit_status_ = 0;
};

// One line per token: "name:NOP", "int:31", "string:AB/3/0", "58", ...
std::string describe(const std::vector<Token>& tokens);

}  // namespace scanner_test
