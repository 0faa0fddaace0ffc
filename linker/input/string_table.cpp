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
// sizes and bytes, and growing the table hashes them again. The text
// follows the size directly, so a short name takes three words. A text
// stored with room for its plain name has the room in front of the node:
// the name and its text are one block, and no slot is needed to find one
// from the other.
struct StringNode {
  StringNode* next;
  std::uint32_t size_and_flags;  // the size, kHasRoom, kRoomUsed
  char text[1];  // the bytes and a terminating 0
};

constexpr std::uint32_t kHasRoom = 1u << 31;
constexpr std::uint32_t kRoomUsed = 1u << 30;
constexpr std::uint32_t kSizeMask = kRoomUsed - 1;
// The room ends where the node begins, so the node stays pointer-aligned.
static_assert(kNameRoomSize % alignof(StringNode) == 0);

std::uint32_t node_size(const StringNode* node) { return node->size_and_flags & kSizeMask; }

StringNode* node_of(const char* interned) {
  return reinterpret_cast<StringNode*>(const_cast<char*>(interned) - offsetof(StringNode, text));
}

std::uint32_t bucket_of_node(const StringNode* node, std::size_t buckets) {
  return bucket_of(hash_bytes(std::string_view(node->text, node_size(node))),
                   static_cast<std::uint32_t>(buckets));
}

constexpr std::size_t kInitialBuckets = 512;

std::vector<StringNode*> buckets(kInitialBuckets, nullptr);
std::size_t stored = 0;
// The names of texts stored without room (a text first seen as a module or
// file name, then as a symbol): few, so a map serves them.
std::unordered_map<const char*, void*>& names_without_room = *new std::unordered_map<const char*, void*>;

// Doubling the buckets when they hold twice their number keeps chains short
// for the large libraries; the order of the table is never looked at.
void grow() {
  std::vector<StringNode*> larger(buckets.size() * 2, nullptr);
  for (StringNode* node : buckets) {
    while (node != nullptr) {
      StringNode* next = node->next;
      StringNode*& head = larger[bucket_of_node(node, larger.size())];
      node->next = head;
      head = node;
      node = next;
    }
  }
  buckets.swap(larger);
}

const char* intern(std::string_view text, bool with_room) {
  StringNode*& head =
      buckets[bucket_of(hash_bytes(text), static_cast<std::uint32_t>(buckets.size()))];
  for (StringNode* node = head; node != nullptr; node = node->next) {
    if (node_size(node) == text.size() && std::memcmp(node->text, text.data(), text.size()) == 0) {
      return node->text;
    }
  }
  // The top bits of the size are the node's flags.
  if (text.size() > kSizeMask) out_of_memory();
  const std::size_t room = with_room ? kNameRoomSize : 0;
  auto* block = static_cast<unsigned char*>(pool_alloc(room + offsetof(StringNode, text) + text.size() + 1));
  auto* node = reinterpret_cast<StringNode*>(block + room);
  node->size_and_flags = static_cast<std::uint32_t>(text.size()) | (with_room ? kHasRoom : 0);
  if (!text.empty()) std::memcpy(node->text, text.data(), text.size());
  node->text[text.size()] = '\0';
  node->next = head;
  head = node;
  if (++stored > 2 * buckets.size()) grow();
  return node->text;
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
  const StringNode* node = node_of(interned);
  if ((node->size_and_flags & kHasRoom) != 0) {
    return (node->size_and_flags & kRoomUsed) != 0 ? const_cast<char*>(interned) - offsetof(StringNode, text) - kNameRoomSize
                                                   : nullptr;
  }
  auto found = names_without_room.find(interned);
  return found != names_without_room.end() ? found->second : nullptr;
}

void* interned_name_room(const char* interned) {
  StringNode* node = node_of(interned);
  if ((node->size_and_flags & kHasRoom) == 0) return nullptr;
  return reinterpret_cast<unsigned char*>(node) - kNameRoomSize;
}

void set_interned_name(const char* interned, void* name) {
  StringNode* node = node_of(interned);
  if ((node->size_and_flags & kHasRoom) != 0) {
    if (name != interned_name_room(interned)) internal_error("set_interned_name", "not the room", 0, 0);
    node->size_and_flags |= kRoomUsed;
    return;
  }
  names_without_room[interned] = name;
}

void clear_interned_names() {
  for (StringNode* node : buckets)
    for (; node != nullptr; node = node->next) node->size_and_flags &= ~kRoomUsed;
  names_without_room.clear();
}

const char* intern_string(const char* text) {
  if (text == nullptr) return nullptr;
  return intern_string(std::string_view(text));
}

}  // namespace linker
