/*
 * Splits text into words character by character and links each finished word into the argument
 * list behind the one before. The entry points set diagnostic slot 5, wrap a file or a text as a
 * character source and run a Tokenizer; a null file name selects the environment rules, where
 * slash and backslash are ordinary characters outside quotes. The helpers that step calls collect
 * into one word buffer, and finish marks the first and last word. The message position moves
 * during reading and is put back at the end.
 */
#include "linker/driver/command_tokenizer.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr std::size_t kInitialBuffer = 1024;

// Where the characters come from: a file or a text. The end reads as 0.
struct CharacterSource {
  std::FILE* file = nullptr;
  const char* text = nullptr;
  std::size_t length = 0;
  std::size_t next = 0;

  // Bytes come back as 0 to 255, so those above 127 do not turn negative. A zero byte in the input
  // reads the same as the end.
  int get() {
    if (file != nullptr) {
      int c = std::getc(file);
      return c == EOF ? 0 : c;
    }
    if (next >= length) return 0;
    return static_cast<unsigned char>(text[next++]);
  }
};

// The word being collected, in a counted-heap buffer that doubles when full.
class WordBuffer {
 public:
  WordBuffer() : data_(static_cast<char*>(heap_alloc_counted(kInitialBuffer))), capacity_(kInitialBuffer) {}
  ~WordBuffer() { std::free(data_); }
  WordBuffer(const WordBuffer&) = delete;
  WordBuffer& operator=(const WordBuffer&) = delete;

  void add(char c) {
    // One byte stays free for the terminator that finish writes: with 1023 characters in 1024
    // bytes, the next add first doubles the buffer to 2048.
    if (length_ + 1 == capacity_) grow();
    data_[length_++] = c;
  }
  bool empty() const { return length_ == 0; }
  const char* finish() {
    data_[length_] = '\0';
    return data_;
  }
  void clear() { length_ = 0; }

 private:
  void grow() {
    auto* bigger = static_cast<char*>(heap_alloc_counted(capacity_ * 2));
    std::memcpy(bigger, data_, length_);
    std::free(data_);
    data_ = bigger;
    capacity_ *= 2;
  }

  char* data_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

class Tokenizer {
 public:
  Tokenizer(CharacterSource source, ArgumentWord* after, const std::string* file_name)
      : source_(source), cursor_(after), file_name_(file_name), saved_(message_position()) {}

  void run() {
    while (step()) {
    }
    // Step leaves a word open at the end of the input, so the last one is closed here, before
    // finish marks it.
    end_word();
    finish();
  }

 private:
  struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
  };

  bool in_file() const { return file_name_ != nullptr; }

  // The next character; a pushed-back one first. `at_` is its position.
  int read() {
    if (pending_) {
      int c = *pending_;
      pending_.reset();
      at_ = pending_at_;
      return c;
    }
    at_ = here_;
    int c = source_.get();
    // Lines and columns advance when a character leaves the source, so a pushed-back newline is
    // not counted twice.
    if (c == '\n') {
      ++here_.line;
      here_.column = 1;
    } else if (c != 0) {
      ++here_.column;
    }
    return c;
  }
  // Holds a single character and must directly follow the read that returned it, because at_ is
  // then still that character's position.
  void push_back(int c) {
    pending_ = c;
    pending_at_ = at_;
  }

  void collect(char c, Position where) {
    // A word is placed at its first collected character: for "abc" with its opening quote in
    // column 1, that is column 2.
    if (word_.empty()) word_at_ = where;
    word_.add(c);
  }

  // Messages raised while reading name the place of the character.
  void point_at(Position where) {
    MessagePosition position;
    if (in_file()) position.file = *file_name_;
    position.line = where.line;
    position.column = where.column;
    set_message_position(position);
  }

  // One character in the normal state; false at the end of the input.
  bool step() {
    int c = read();
    switch (c) {
      case 0:
        return false;
      case ' ':
      case '\t':
      case '\n':
        end_word();
        return true;
      case '"':
        // Quotes do not end a word: a"b c"d gives the single word ab cd.
        quoted();
        return true;
      case '/':
        if (in_file()) {
          slash();
          return true;
        }
        break;
      case '\\':
        if (in_file()) {
          backslash();
          return true;
        }
        break;
      default:
        break;
    }
    collect(static_cast<char>(c), at_);
    return true;
  }

  void unmatched_quote() { report_error(116); }

  void quoted() {
    point_at(at_);
    for (;;) {
      int c = read();
      Position where = at_;
      if (c == 0 || c == '\n') unmatched_quote();
      if (c == '"') {
        int after = read();
        // A doubled quote stands for one quote character, so "a""b" gives a"b. Anything else after
        // the quote goes back to be read by the normal rules.
        if (after == '"') {
          collect('"', where);
          continue;
        }
        push_back(after);
        return;
      }
      if (c == '\\') {
        int after = read();
        if (after == 0 || after == '\n') unmatched_quote();
        if (after != '"') collect('\\', where);
        collect(static_cast<char>(after), where);
        continue;
      }
      collect(static_cast<char>(c), where);
    }
  }

  void slash() {
    Position where = at_;
    point_at(where);
    int c = read();
    if (c == '/') {
      while (c != '\n' && c != 0) c = read();
      return;
    }
    if (c == '*') {
      block_comment();
      return;
    }
    collect('/', where);
    push_back(c);
  }

  void block_comment() {
    int previous = 0;
    for (;;) {
      int c = read();
      if (c == 0) report_error(98);
      if (previous == '*' && c == '/') return;
      previous = c;
    }
  }

  void backslash() {
    Position where = at_;
    int c = read();
    if (c == '\n') return;
    collect('\\', where);
    push_back(c);
  }

  void end_word() {
    if (word_.empty()) return;
    ArgumentWord* word = insert_argument_word(cursor_, word_.finish());
    if (in_file()) {
      // The name is pooled once, at the first word, and the words of the file share that pointer.
      if (pooled_file_name_ == nullptr) pooled_file_name_ = pool_copy(*file_name_);
      word->file = pooled_file_name_;
    }
    word->line = word_at_.line;
    word->column = word_at_.column;
    if (first_ == nullptr) first_ = word;
    cursor_ = word;
    word_.clear();
  }

  void finish() {
    set_message_position(saved_);
    if (first_ == nullptr) {
      report_error(in_file() ? 54 : 55);
      return;
    }
    // When there is just one word it gets both marks: 4 and 8 from a file, 1 and 2 from the
    // environment.
    first_->markers |= in_file() ? 4 : 1;
    cursor_->markers |= in_file() ? 8 : 2;
  }

  CharacterSource source_;
  ArgumentWord* cursor_;
  ArgumentWord* first_ = nullptr;
  const std::string* file_name_;
  const char* pooled_file_name_ = nullptr;  // the words' copy of it
  WordBuffer word_;
  Position here_;
  Position at_;
  Position word_at_;
  std::optional<int> pending_;
  Position pending_at_;
  // The position of the option that named the file: messages about the
  // file as a whole, and those after it, point there.
  MessagePosition saved_;
};

}  // namespace

void tokenize_command_file(ArgumentWord* after, std::FILE* file, const std::string& file_name) {
  diag_text_arg(5, file_name);
  CharacterSource source;
  source.file = file;
  Tokenizer(source, after, &file_name).run();
}

void tokenize_command_text(ArgumentWord* after, const std::string& text,
                           const std::string& file_name) {
  diag_text_arg(5, file_name);
  CharacterSource source;
  source.text = text.data();
  source.length = text.size();
  Tokenizer(source, after, &file_name).run();
}

void tokenize_environment_text(ArgumentWord* after, const char* text) {
  diag_text_arg(5, text);
  CharacterSource source;
  source.text = text;
  source.length = std::strlen(text);
  Tokenizer(source, after, nullptr).run();
}

}  // namespace linker
