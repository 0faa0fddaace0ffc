#include "assembler/vocabulary_image.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/ident_tree.h"
#include "assembler/memory.h"
#include "assembler/registration.h"
#include "assembler/registration_tables.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr int kNoWord = -1;

struct ImageWord {
  int spelling;
  AmBlock am;  // owner and operator record filled per run
  bool owner_is_node;
  bool has_operator;
  OperatorRecord op;
  const char* function;
};

struct ImageSpelling {
  std::string name;
  std::vector<int> words;  // chain order
};

struct ImageMnemonic {
  int word;
  const void* first_form;
  int max_operands;
  int extra;
};

// The side tables with words in place of nodes and names.
struct ImageTables {
  int block_names[kBlockKinds][kBlockNameSlots];
  int conditionals[kConditionalSlots];
  int conditional_count;
  int operator_names[kOperatorCodes];
  ImageMnemonic mnemonics[kMnemonicNumbers];
  std::uint32_t sfr_mask;
};

// The words of an image as the tree takes them: every node with its
// definition, operator record and name, the chain heads and the names of
// the fixed layer, laid out in one block whose pointers all point into the
// block. The run changes the block as it changes any node; the first thing
// a run does with it is to copy the pristine bytes back over it, so each run
// starts from nodes exactly as fresh ones would be, at the same addresses.
struct Image;

class LiveWords {
 public:
  explicit LiveWords(const Image& image);
  void restore() { std::memcpy(block_.get(), pristine_.get(), bytes_); }
  IdentNode** nodes() const { return nodes_; }
  IdentNode** heads() const { return heads_; }
  const char** names() const { return names_; }
  const FixedLayerIndex& index() const { return *index_; }

 private:
  std::size_t bytes_ = 0;
  std::unique_ptr<std::max_align_t[]> block_;
  std::unique_ptr<std::max_align_t[]> pristine_;
  IdentNode** nodes_ = nullptr;
  IdentNode** heads_ = nullptr;
  const char** names_ = nullptr;
  std::unique_ptr<FixedLayerIndex> index_;
};

// Built once per key and never changed afterwards, but for its live words.
struct Image {
  std::uint32_t key;
  std::vector<ImageWord> words;        // registration order
  std::vector<ImageSpelling> spellings;  // tree order
  ImageTables tables;
  std::unique_ptr<LiveWords> live;     // made on first entry
};

std::vector<Image> images;

struct CapturedWord {
  IdentNode* node;
  const char* function;
};

// The words of the current run's registration; run state.
std::vector<CapturedWord> captured;

void observe(IdentNode* node, const char* function) { captured.push_back(CapturedWord{node, function}); }

Image* image_of(std::uint32_t key) {
  for (Image& image : images)
    if (image.key == key) return &image;
  return nullptr;
}

// ---- Capture ----------------------------------------------------------

class Builder {
 public:
  bool build(Image* image) {
    for (std::size_t i = 0; i < captured.size(); ++i) {
      IdentNode* node = captured[i].node;
      if (node == nullptr || node->am == nullptr) return false;
      if (!word_of_node_.emplace(node, static_cast<int>(i)).second) return false;
      word_of_name_.emplace(node->name, static_cast<int>(i));
      groups_[node->name].push_back(static_cast<int>(i));
    }
    image->words.resize(captured.size());
    for (auto& [name, words] : groups_) {
      if (!chain_is_exactly(name, words)) return false;
      const int spelling = static_cast<int>(image->spellings.size());
      image->spellings.push_back(ImageSpelling{name, words});
      for (int w : words) {
        if (!take_word(captured[static_cast<std::size_t>(w)], spelling, &image->words[static_cast<std::size_t>(w)]))
          return false;
      }
    }
    std::stable_sort(image->spellings.begin(), image->spellings.end(),
                     [](const ImageSpelling& a, const ImageSpelling& b) {
                       return ident_name_less_A07(a.name.c_str(), b.name.c_str());
                     });
    for (std::size_t s = 0; s < image->spellings.size(); ++s)
      for (int w : image->spellings[s].words) image->words[static_cast<std::size_t>(w)].spelling = static_cast<int>(s);
    return take_tables(&image->tables);
  }

 private:
  // The words of one spelling have kinds of their own, so that a tree
  // without the name gets one chain node per word, in registration order.
  // When the registration made the chain (the name was new), it is exactly
  // that; a name the tree held before may carry other nodes.
  static bool chain_is_exactly(const std::string& name, const std::vector<int>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (captured[static_cast<std::size_t>(words[i])].node->am->kind ==
            captured[static_cast<std::size_t>(words[j])].node->am->kind)
          return false;
    IdentNode* n = search_ident_tree_A07(name.c_str());
    if (n != captured[static_cast<std::size_t>(words[0])].node) return true;
    for (int w : words) {
      if (n != captured[static_cast<std::size_t>(w)].node) return false;
      if (n->state != kInTree || n->define != nullptr) return false;
      n = n->next;
    }
    return n == nullptr;
  }

  static bool take_word(const CapturedWord& c, int spelling, ImageWord* out) {
    const AmBlock* am = c.node->am;
    if (am->owner != nullptr && am->owner != c.node) return false;
    *out = ImageWord{spelling, *am, am->owner == c.node, am->kind == kOperatorKind, OperatorRecord{}, c.function};
    out->am.owner = nullptr;
    if (out->has_operator) {
      const auto* record = am_pointer<OperatorRecord>(am);
      if (record == nullptr) return false;
      out->op = *record;
      out->am.value = 0;
    }
    return true;
  }

  int word_of(const IdentNode* node) const {
    auto it = word_of_node_.find(node);
    return it == word_of_node_.end() ? kNoWord : it->second;
  }
  int word_of(const char* name) const {
    auto it = word_of_name_.find(name);
    return it == word_of_name_.end() ? kNoWord : it->second;
  }

  bool take_tables(ImageTables* out) const {
    const RegistrationTables& t = registration_tables();
    bool known = true;
    auto name_word = [&](const char* name) {
      if (name == nullptr) return kNoWord;
      const int w = word_of(name);
      known = known && w != kNoWord;
      return w;
    };
    auto node_word = [&](const IdentNode* node) {
      if (node == nullptr) return kNoWord;
      const int w = word_of(node);
      known = known && w != kNoWord;
      return w;
    };
    for (int k = 0; k < kBlockKinds; ++k)
      for (int s = 0; s < kBlockNameSlots; ++s) out->block_names[k][s] = name_word(t.block_names[k][s]);
    for (int i = 0; i < kConditionalSlots; ++i) out->conditionals[i] = node_word(t.conditionals[i]);
    out->conditional_count = t.conditional_count;
    for (int c = 0; c < kOperatorCodes; ++c) out->operator_names[c] = name_word(t.operator_names[c]);
    for (int m = 0; m < kMnemonicNumbers; ++m) {
      const MnemonicEntry& e = t.mnemonics[m];
      out->mnemonics[m] = ImageMnemonic{node_word(e.node), e.first_form, e.max_operands, e.extra};
    }
    out->sfr_mask = t.sfr_mask;
    return known;
  }

  std::unordered_map<const IdentNode*, int> word_of_node_;
  std::unordered_map<const char*, int> word_of_name_;
  std::map<std::string, std::vector<int>> groups_;
};

// ---- Entry ------------------------------------------------------------

template <class T>
T* run_memory() {
  return static_cast<T*>(get_memory_AI00(sizeof(T)));
}

struct KnownSpellings {
  const FixedLayerIndex* index;
  std::size_t count;
  bool* known;
};

void mark_known(IdentNode* head, void* context) {
  const auto& k = *static_cast<KnownSpellings*>(context);
  const std::size_t at = k.index->find(head->name);
  if (at != k.count) k.known[at] = true;
}

// Which spellings the tree holds already. The tree holds a few names
// before the vocabulary comes in, so each of them is looked for among the
// spellings rather than each spelling in the tree.
void mark_known_spellings(const FixedLayerIndex& index, std::size_t count, bool* known) {
  std::fill(known, known + count, false);
  KnownSpellings context{&index, count, known};
  for_each_ident_A07(mark_known, &context);
}

void fill_definition(const ImageWord& w, IdentNode* node, AmBlock* am) {
  *am = w.am;
  am->owner = w.owner_is_node ? node : nullptr;
  if (w.has_operator) {
    auto* record = run_memory<OperatorRecord>();
    *record = w.op;
    am->value = reinterpret_cast<std::intptr_t>(record);
  }
}

// One piece of run memory per word: the node, its definition and its name.
IdentNode* fresh_node(const ImageWord& word, const std::string& name) {
  constexpr std::size_t kNodeBytes = (sizeof(IdentNode) + alignof(AmBlock) - 1) / alignof(AmBlock) * alignof(AmBlock);
  auto* piece = static_cast<unsigned char*>(get_memory_AI00(kNodeBytes + sizeof(AmBlock) + name.size() + 1));
  auto* node = new (piece) IdentNode{};
  node->am = new (piece + kNodeBytes) AmBlock{};
  node->name = reinterpret_cast<char*>(piece + kNodeBytes + sizeof(AmBlock));
  std::memcpy(node->name, name.c_str(), name.size() + 1);
  fill_definition(word, node, node->am);
  return node;
}

IdentNode* fresh_chain(const Image& image, const ImageSpelling& s, IdentNode** nodes) {
  IdentNode* head = nullptr;
  IdentNode** link = &head;
  for (int w : s.words) {
    IdentNode* node = fresh_node(image.words[static_cast<std::size_t>(w)], s.name);
    nodes[w] = node;
    *link = node;
    link = &node->next;
  }
  return head;
}

// Lays the pieces out in one pass to measure, a second to build.
LiveWords::LiveWords(const Image& image) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  auto round = [](std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; };
  const std::size_t words = image.words.size();
  const std::size_t count = image.spellings.size();
  for (int pass = 0; pass < 2; ++pass) {
    auto* base = reinterpret_cast<unsigned char*>(block_.get());
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
      unsigned char* piece = base != nullptr ? base + at : nullptr;
      at += round(n);
      return piece;
    };
    auto* nodes = reinterpret_cast<IdentNode**>(take(words * sizeof(IdentNode*)));
    auto* heads = reinterpret_cast<IdentNode**>(take(count * sizeof(IdentNode*)));
    auto* names = reinterpret_cast<const char**>(take(count * sizeof(const char*)));
    for (std::size_t sp = 0; sp < count; ++sp) {
      const ImageSpelling& spelling = image.spellings[sp];
      IdentNode** link = heads != nullptr ? &heads[sp] : nullptr;
      for (int w : spelling.words) {
        const ImageWord& word = image.words[static_cast<std::size_t>(w)];
        unsigned char* node_piece = take(sizeof(IdentNode));
        unsigned char* am_piece = take(sizeof(AmBlock));
        unsigned char* op_piece = word.has_operator ? take(sizeof(OperatorRecord)) : nullptr;
        unsigned char* name_piece = take(spelling.name.size() + 1);
        if (base == nullptr) continue;
        auto* node = new (node_piece) IdentNode{};
        node->am = new (am_piece) AmBlock{word.am};
        node->am->owner = word.owner_is_node ? node : nullptr;
        if (word.has_operator)
          node->am->value = reinterpret_cast<std::intptr_t>(new (op_piece) OperatorRecord{word.op});
        node->name = reinterpret_cast<char*>(name_piece);
        std::memcpy(node->name, spelling.name.c_str(), spelling.name.size() + 1);
        nodes[w] = node;
        *link = node;
        link = &node->next;
      }
      if (base != nullptr) names[sp] = heads[sp]->name;
    }
    if (base == nullptr) {
      bytes_ = at;
      block_ = std::make_unique<std::max_align_t[]>(at / kAlign);
      pristine_ = std::make_unique<std::max_align_t[]>(at / kAlign);
    } else {
      nodes_ = nodes;
      heads_ = heads;
      names_ = names;
    }
  }
  std::memcpy(pristine_.get(), block_.get(), bytes_);
  index_ = std::make_unique<FixedLayerIndex>(names_, count);
}

// A name the tree held before: its words take the ordinary entry path.
void register_again(const Image& image, const ImageSpelling& s, IdentNode** nodes) {
  for (int w : s.words) {
    const ImageWord& word = image.words[static_cast<std::size_t>(w)];
    IdentNode* node = register_name(s.name.c_str(), word.am.kind, false, word.function, false);
    fill_definition(word, node, node->am);
    nodes[w] = node;
  }
}

void rebuild_tables(const Image& image, IdentNode* const* nodes) {
  RegistrationTables& t = registration_tables();
  auto node = [&](int w) { return w == kNoWord ? nullptr : nodes[w]; };
  auto name = [&](int w) -> const char* { return w == kNoWord ? nullptr : nodes[w]->name; };
  const ImageTables& from = image.tables;
  for (int k = 0; k < kBlockKinds; ++k)
    for (int s = 0; s < kBlockNameSlots; ++s) t.block_names[k][s] = name(from.block_names[k][s]);
  for (int i = 0; i < kConditionalSlots; ++i) t.conditionals[i] = node(from.conditionals[i]);
  t.conditional_count = from.conditional_count;
  for (int c = 0; c < kOperatorCodes; ++c) t.operator_names[c] = name(from.operator_names[c]);
  for (int m = 0; m < kMnemonicNumbers; ++m) {
    const ImageMnemonic& e = from.mnemonics[m];
    t.mnemonics[m] = MnemonicEntry{node(e.word), e.first_form, e.max_operands, e.extra};
  }
  t.sfr_mask = from.sfr_mask;
}

}  // namespace

bool enter_vocabulary_image_A07(std::uint32_t key) {
  Image* found = image_of(key);
  if (found == nullptr || found->words.empty()) return false;
  Image& image = *found;
  const std::size_t count = image.spellings.size();
  // The run's memory hands out pieces smaller than its blocks.
  if (image.words.size() * sizeof(IdentNode*) >= kMemoryBlockSize) return false;
  IdentNode** nodes = nullptr;
  if (!fixed_ident_layer_in_use_A07()) {
    // The spellings are in tree order already: the live words become the
    // tree's fixed layer as they are. A name the tree holds before keeps
    // its place there, and its words take the ordinary entry path.
    if (image.live == nullptr) image.live = std::make_unique<LiveWords>(image);
    LiveWords& live = *image.live;
    live.restore();
    nodes = live.nodes();
    auto* known = static_cast<bool*>(get_memory_AI00(count * sizeof(bool)));
    mark_known_spellings(live.index(), count, known);
    const bool any_known = std::find(known, known + count, true) != known + count;
    if (any_known) {
      nodes = static_cast<IdentNode**>(get_memory_AI00(image.words.size() * sizeof(IdentNode*)));
      std::copy(live.nodes(), live.nodes() + image.words.size(), nodes);
      for (std::size_t s = 0; s < count; ++s)
        if (known[s]) live.heads()[s] = nullptr;
    }
    set_fixed_ident_layer_A07(live.names(), live.heads(), count, live.index());
    for (std::size_t s = 0; s < count; ++s)
      if (known[s]) register_again(image, image.spellings[s], nodes);
  } else {
    nodes = static_cast<IdentNode**>(get_memory_AI00(image.words.size() * sizeof(IdentNode*)));
    auto** heads = static_cast<IdentNode**>(get_memory_AI00(count * sizeof(IdentNode*)));
    for (std::size_t s = 0; s < count; ++s) heads[s] = fresh_chain(image, image.spellings[s], nodes);
    auto* linked = static_cast<bool*>(get_memory_AI00(count * sizeof(bool)));
    link_new_chains_A07(heads, count, linked);
    for (std::size_t s = 0; s < count; ++s)
      if (!linked[s]) register_again(image, image.spellings[s], nodes);
  }
  rebuild_tables(image, nodes);
  set_current_ident(nodes[image.words.size() - 1]);
  return true;
}

void begin_vocabulary_capture_A07() {
  captured.clear();
  set_registration_observer(observe);
}

void end_vocabulary_capture_A07(std::uint32_t key) {
  set_registration_observer(nullptr);
  if (image_of(key) == nullptr && !captured.empty()) {
    Image image;
    image.key = key;
    if (Builder{}.build(&image)) images.push_back(std::move(image));
  }
  captured.clear();
}

}  // namespace assembler
