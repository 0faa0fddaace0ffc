#include "linker/input/string_table.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "linker/driver/hash_table.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// No hash is kept: a chain is short and its texts are told apart by their
// sizes and bytes, and growing the table hashes them again. The text
// follows the size directly, so a short name takes three words, not four.
struct StringNode {
  StringNode* next;
  void* name_slot;  // see interned_name_slot
  std::uint32_t size;
  char text[1];  // the bytes and a terminating 0
};

std::uint32_t bucket_of_node(const StringNode* node, std::size_t buckets) {
  return bucket_of(hash_bytes(std::string_view(node->text, node->size)),
                   static_cast<std::uint32_t>(buckets));
}

constexpr std::size_t kInitialBuckets = 512;

std::vector<StringNode*> buckets(kInitialBuckets, nullptr);
std::size_t stored = 0;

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

}  // namespace


void init_string_table() {
  // The nodes are pool memory, freed with the run.
  buckets.assign(kInitialBuckets, nullptr);
  stored = 0;
}

const char* intern_string(std::string_view text) {
  StringNode*& head =
      buckets[bucket_of(hash_bytes(text), static_cast<std::uint32_t>(buckets.size()))];
  for (StringNode* node = head; node != nullptr; node = node->next) {
    if (node->size == text.size() && std::memcmp(node->text, text.data(), text.size()) == 0) {
      return node->text;
    }
  }
  auto* node = static_cast<StringNode*>(pool_alloc(offsetof(StringNode, text) + text.size() + 1));
  node->size = static_cast<std::uint32_t>(text.size());
  node->name_slot = nullptr;
  if (!text.empty()) std::memcpy(node->text, text.data(), text.size());
  node->text[text.size()] = '\0';
  node->next = head;
  head = node;
  if (++stored > 2 * buckets.size()) grow();
  return node->text;
}

void*& interned_name_slot(const char* interned) {
  return reinterpret_cast<StringNode*>(const_cast<char*>(interned) - offsetof(StringNode, text))
      ->name_slot;
}

void clear_interned_name_slots() {
  for (StringNode* node : buckets)
    for (; node != nullptr; node = node->next) node->name_slot = nullptr;
}

const char* intern_string(const char* text) {
  if (text == nullptr) return nullptr;
  return intern_string(std::string_view(text));
}

}  // namespace linker
