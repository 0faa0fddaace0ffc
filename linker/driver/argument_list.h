// The command line as a singly linked list of words. The first word is the
// program name; the parser starts after it. Words from TOVIK_ENVPAR go right
// after the program name, words of a command file right after the word that
// names the file, so the parser meets them where they count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"

namespace linker {

struct ArgumentWord {
  ArgumentWord* next = nullptr;
  const char* text = "";
  // 1 first and 2 last word of the environment, 4 first and 8 last word of
  // a command file (one word alone gets both bits of its source).
  std::uint8_t markers = 0;
  // File (command files only: a pool copy, one a file), line and column of
  // the first character.
  const char* file = nullptr;
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  // The place messages about the word give.
  MessagePosition position() const {
    MessagePosition place;
    if (file != nullptr) place.file = file;
    place.line = line;
    place.column = column;
    return place;
  }
};

// A pool record holding a copy of the text, linked after `after` (or
// standing alone when after is null).
ArgumentWord* insert_argument_word(ArgumentWord* after, const char* text);

// One word per process argument, argv[0] first, then the words of
// TOVIK_ENVPAR (when set) after the program name.
ArgumentWord* build_argument_list(int argc, char** argv);
// The words of a vector whose first entry is the program name (no
// environment).
ArgumentWord* argument_list_from_words(const std::vector<std::string>& words);

}  // namespace linker
