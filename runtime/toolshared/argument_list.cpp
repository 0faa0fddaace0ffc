#include "runtime/toolshared/argument_list.h"

namespace toolshared {

ArgumentList make_argument_list_M00(int argc, char** argv, AllocateFn allocate) {
  ArgumentList list{nullptr, nullptr};
  for (int i = 0; i < argc; ++i) {
    auto* word = static_cast<ArgumentWord*>(allocate(sizeof(ArgumentWord)));
    word->next = nullptr;
    word->text = argv[i] != nullptr ? argv[i] : "";
    word->flags = 0;
    if (list.cursor == nullptr)
      list.first = word;
    else
      list.cursor->next = word;
    list.cursor = word;
  }
  return list;
}

}  // namespace toolshared
