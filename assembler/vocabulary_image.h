// The back end's vocabulary is the same for every run with the same
// processor settings. The first such run registers it word by word and
// keeps an image of the result: names, definitions, chains and the side
// tables. Later runs build fresh nodes from the image and link them into
// the tree in one pass, so that a run's start costs little; every node is
// the run's own, as if it had been registered.
#pragma once

#include <cstdint>

namespace assembler {

// True when an image of that key was entered (nothing left to register).
bool enter_vocabulary_image_A07(std::uint32_t key);
// Around the registration of the vocabulary of a run that had no image:
// the words registered in between become the image of the key, unless
// the tree held one of their names before.
void begin_vocabulary_capture_A07();
void end_vocabulary_capture_A07(std::uint32_t key);

}  // namespace assembler
