#include "linker/input/string_table.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "linker/driver/hash_table.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// No hash is kept: a chain is short and its texts are told apart by their
// sizes and bytes, and growing the table hashes them again. A node is the
// link to the next text of its chain, the size and the bytes, so a short
// text takes three words. A text stored with room for its plain name has
// the room in front of the size instead of the link, and the room's first
// word is the link: a plain name never uses the next-item word of its hash
// item, as it is found through its text and not through a table. The name
// and its text are then one block, and neither needs a slot to find the
// other. Chains and buckets hold the texts themselves.
constexpr std::uint32_t kHasRoom = 1u << 31;
constexpr std::uint32_t kRoomUsed = 1u << 30;
constexpr std::uint32_t kSizeMask = kRoomUsed - 1;
constexpr std::size_t kLinkSize = sizeof(const char*);
constexpr std::size_t kSizeBytes = sizeof(std::uint32_t);
static_assert(kNamedTextOffset == kNameRoomSize + kSizeBytes, "a placed name finds its text");
// Blocks are pool memory, aligned for pointers: the room is a whole number
// of pointers, so the size and the text follow at the same alignment.
static_assert(kNameRoomSize % kLinkSize == 0 && kNameRoomSize >= kLinkSize);

std::uint32_t size_word(const char* text) {
  std::uint32_t word;
  std::memcpy(&word, text - kSizeBytes, kSizeBytes);
  return word;
}
void set_size_word(const char* text, std::uint32_t word) {
  std::memcpy(const_cast<char*>(text) - kSizeBytes, &word, kSizeBytes);
}
std::uint32_t text_size(const char* text) { return size_word(text) & kSizeMask; }
bool has_room(const char* text) { return (size_word(text) & kHasRoom) != 0; }

// The first byte of the text's block: its room or its link.
unsigned char* block_of(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text)) - kSizeBytes -
         (has_room(text) ? kNameRoomSize : kLinkSize);
}
const char* next_of(const char* text) {
  const char* next;
  std::memcpy(&next, block_of(text), kLinkSize);
  return next;
}
void set_next(const char* text, const char* next) { std::memcpy(block_of(text), &next, kLinkSize); }

std::uint32_t bucket_of_text(const char* text, std::size_t buckets) {
  return bucket_of(hash_bytes(std::string_view(text, text_size(text))),
                   static_cast<std::uint32_t>(buckets));
}

constexpr std::size_t kInitialBuckets = 512;

std::vector<const char*> buckets(kInitialBuckets, nullptr);
std::size_t stored = 0;
// The names of texts stored without room (a text first seen as a module or
// file name, then as a symbol): few, so a map serves them.
std::unordered_map<const char*, void*>& names_without_room = *new std::unordered_map<const char*, void*>;

// Doubling the buckets when they hold twice their number keeps chains short
// for the large libraries; the order of the table is never looked at.
void grow() {
  std::vector<const char*> larger(buckets.size() * 2, nullptr);
  for (const char* text : buckets) {
    while (text != nullptr) {
      const char* next = next_of(text);
      const char*& head = larger[bucket_of_text(text, larger.size())];
      set_next(text, head);
      head = text;
      text = next;
    }
  }
  buckets.swap(larger);
}

const char* intern(std::string_view text, bool with_room) {
  const char*& head = buckets[bucket_of(hash_bytes(text), static_cast<std::uint32_t>(buckets.size()))];
  for (const char* node = head; node != nullptr; node = next_of(node)) {
    if (text_size(node) == text.size() && std::memcmp(node, text.data(), text.size()) == 0) return node;
  }
  // The top bits of the size are the node's flags.
  if (text.size() > kSizeMask) out_of_memory();
  const std::size_t front = (with_room ? kNameRoomSize : kLinkSize) + kSizeBytes;
  auto* block = static_cast<char*>(pool_alloc(front + text.size() + 1));
  char* stored_text = block + front;
  set_size_word(stored_text, static_cast<std::uint32_t>(text.size()) | (with_room ? kHasRoom : 0));
  if (!text.empty()) std::memcpy(stored_text, text.data(), text.size());
  stored_text[text.size()] = '\0';
  set_next(stored_text, head);
  head = stored_text;
  if (++stored > 2 * buckets.size()) grow();
  return stored_text;
}

}  // namespace


void init_string_table() {
  // The nodes are pool memory, freed with the run.
  buckets.assign(kInitialBuckets, nullptr);
  stored = 0;
  names_without_room.clear();
}

const char* intern_string(std::string_view text) { return intern(text, false); }

const char* intern_named_string(std::string_view text) { return intern(text, true); }

void* interned_name(const char* interned) {
  if (has_room(interned)) {
    return (size_word(interned) & kRoomUsed) != 0 ? block_of(interned) : nullptr;
  }
  auto found = names_without_room.find(interned);
  return found != names_without_room.end() ? found->second : nullptr;
}

void* place_interned_name(const char* interned, const void* name, std::size_t size) {
  if (!has_room(interned)) return nullptr;
  if (size > kNameRoomSize || size < kLinkSize) internal_error("place_interned_name", "size", 0, 0);
  unsigned char* room = block_of(interned);
  // The first word stays the table's link.
  std::memcpy(room + kLinkSize, static_cast<const unsigned char*>(name) + kLinkSize, size - kLinkSize);
  set_size_word(interned, size_word(interned) | kRoomUsed);
  return room;
}

void set_interned_name(const char* interned, void* name) { names_without_room[interned] = name; }

void clear_interned_names() {
  for (const char* text : buckets)
    for (; text != nullptr; text = next_of(text)) set_size_word(text, size_word(text) & ~kRoomUsed);
  names_without_room.clear();
}

const char* intern_string(const char* text) {
  if (text == nullptr) return nullptr;
  return intern_string(std::string_view(text));
}

}  // namespace linker
