#include "linker/driver/argument_list.h"

#include <cstring>
#include <new>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

const char* pool_copy(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(pool_alloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

ArgumentWord* insert_argument_word(ArgumentWord* after, const char* text) {
  auto* word = new (pool_alloc(sizeof(ArgumentWord))) ArgumentWord{};
  word->text = pool_copy(text);
  if (after != nullptr) {
    word->next = after->next;
    after->next = word;
  }
  return word;
}

ArgumentWord* build_argument_list(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i]);
  if (words.empty()) words.emplace_back("tovik");
  return argument_list_from_words(words);
}

ArgumentWord* argument_list_from_words(const std::vector<std::string>& words) {
  ArgumentWord* first = insert_argument_word(nullptr, words.empty() ? "tovik" : words[0].c_str());
  ArgumentWord* last = first;
  for (std::size_t i = 1; i < words.size(); ++i) last = insert_argument_word(last, words[i].c_str());
  return first;
}

}  // namespace linker
