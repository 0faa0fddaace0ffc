// The command-line word list that the compiler and the assembler parse:
// option handlers insert the words of command files and of the extension
// variable into it while it is being walked.
#pragma once

#include <cstddef>

namespace toolshared {

// Flag bits of an inserted word; the list header frames such words.
enum ArgumentWordFlag : int {
  kFirstOfVariable = 1,     // printed after '['
  kLastOfVariable = 2,      // printed before ']'
  kFirstOfCommandFile = 4,  // printed after '('
  kLastOfCommandFile = 8,   // printed before ')'
};

struct ArgumentWord {
  ArgumentWord* next;
  const char* text;
  int flags;
};

struct ArgumentList {
  ArgumentWord* first;   // holds argv[0]
  ArgumentWord* cursor;  // left on the last word
};

using AllocateFn = void* (*)(std::size_t bytes);

// One node per argv word, taken from the tool's run allocator (which does
// not return on failure). The texts are argv's own.
ArgumentList make_argument_list_M00(int argc, char** argv, AllocateFn allocate);

}  // namespace toolshared
