// Registration of the option entries.
#include <cstring>

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/option_table.h"
#include "assembler/options.h"
#include "assembler/run_profile.h"

namespace assembler {
namespace {

// The head is an empty entry that carries no option. It gives the first real entry a predecessor,
// so linking behind any entry needs no special case.
OptionEntry* head = nullptr;
OptionEntry* last = nullptr;

OptionEntry* new_entry() {
  // The memory is overwritten with an empty entry, so fields that the callers do not set are null
  // or zero.
  auto* entry = static_cast<OptionEntry*>(get_memory_AI00(sizeof(OptionEntry)));
  *entry = OptionEntry{};
  return entry;
}

void append(OptionEntry* entry) {
  // The head is made on the first append after a reset; until then both pointers are null.
  if (head == nullptr) {
    head = new_entry();
    last = head;
  }
  entry->previous = last;
  entry->next = nullptr;
  last->next = entry;
  last = entry;
}

char* copy_text(const char* text, std::size_t length) {
  auto* copy = static_cast<char*>(get_memory_AI00(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

// Keeps the usage pointer without copying the text, which must therefore live as long as the list.
// The letter is the character behind the dash, 'o' for "-o file"; null or empty usage gives the
// letter '\0'.
void add_option_A01(const char* usage, OptionHandler handler, int* variable, std::uint32_t flags) {
  OptionEntry* entry = new_entry();
  entry->usage = usage;
  entry->letter = usage != nullptr && usage[0] != '\0' ? usage[1] : '\0';
  entry->handler = handler;
  entry->variable = variable;
  entry->flags = flags;
  append(entry);
}

// Makes one entry per comma-separated choice, with the key put in place of the '?' in the prefix.
// For "-v?" and "0z80,164180" the first piece splits into key "0" and text "z80", the second into
// "1" and "64180". The prefix needs at least one character, because its second one is read as the
// letter.
void add_choice_option_A01(const char* usage_prefix, const char* choices, int* variable) {
  const char* question = std::strchr(usage_prefix, '?');
  std::size_t before = question != nullptr ? static_cast<std::size_t>(question - usage_prefix)
                                           : std::strlen(usage_prefix);
  const char* after = question != nullptr ? question + 1 : "";
  int index = 0;
  for (const char* choice = choices;; ++index) {
    const char* end = std::strchr(choice, ',');
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - choice) : std::strlen(choice);
    const char* tilde = static_cast<const char*>(std::memchr(choice, '~', length));
    // A tilde ends a longer key: "ab~text" gives key "ab" and text "text". Without one the key is
    // the first character, or empty for an empty piece.
    std::size_t key_length = tilde != nullptr ? static_cast<std::size_t>(tilde - choice)
                                              : (length > 0 ? 1 : 0);
    const char* rest = choice + key_length + (tilde != nullptr ? 1 : 0);
    std::size_t rest_length = length - static_cast<std::size_t>(rest - choice);

    OptionEntry* entry = new_entry();
    entry->letter = usage_prefix[1];
    entry->handler = choice_option_A01;
    entry->variable = variable;
    // The first choice carries kGroupHead and the later ones do not; all have kArgumentInWord,
    // kOnce and kApplyAtOnce.
    entry->flags = index == 0 ? 0x1618 : 0x1A18;
    entry->choice_key = copy_text(choice, key_length);
    entry->choice_index = index;
    if (length > 0) {
      const char* suffix = index == 0 ? " (default)" : "";
      // This sum must cover the same five parts that are copied below, or the copies run past the
      // buffer.
      std::size_t total = before + key_length + std::strlen(after) + rest_length + std::strlen(suffix);
      char* usage = static_cast<char*>(get_memory_AI00(total + 1));
      char* out = usage;
      std::memcpy(out, usage_prefix, before), out += before;
      std::memcpy(out, choice, key_length), out += key_length;
      std::memcpy(out, after, std::strlen(after)), out += std::strlen(after);
      std::memcpy(out, rest, rest_length), out += rest_length;
      std::memcpy(out, suffix, std::strlen(suffix)), out += std::strlen(suffix);
      *out = '\0';
      entry->usage = usage;
    }
    append(entry);
    if (end == nullptr) break;
    choice = end + 1;
  }
}

void register_options_A01() {
  std::uint32_t limits = get_target_limits_B00();
  for (const OptionSpec& spec : kOptionTable) {
    switch (spec.kind) {
      case OptionKind::listing_letters:
        // The mask keeps the index within the four usage texts; limits of 2 select the one without
        // the S letter.
        add_option_A01(kListingUsage[limits & 3], spec.handler, spec.variable, spec.flags);
        break;
      case OptionKind::processor_choice:
        add_choice_option_A01(kProcessorChoicePrefix, kProcessorChoices, spec.variable);
        break;
      case OptionKind::console_only:
        if (run_profile().console) add_option_A01(spec.usage, spec.handler, spec.variable, spec.flags);
        break;
      case OptionKind::plain:
        add_option_A01(spec.usage, spec.handler, spec.variable, spec.flags);
        break;
    }
  }
  init_undoc_option_B00();
}

OptionEntry* first_option_A01() { return head != nullptr ? head->next : nullptr; }

// Returns the first entry with the letter, so for a choice option it is the first choice, from
// which the others can be reached going forward.
OptionEntry* find_option_A01(char letter) {
  for (OptionEntry* entry = first_option_A01(); entry != nullptr; entry = entry->next)
    if (entry->letter == letter) return entry;
  return nullptr;
}

void insert_option_after_A01(OptionEntry* where, OptionEntry* entry) {
  entry->previous = where;
  entry->next = where->next;
  if (where->next != nullptr) where->next->previous = entry;
  where->next = entry;
  // Without this, an append after an insertion at the tail would cut the inserted entry out of the
  // forward chain.
  if (last == where) last = entry;
}

// Forgets the entries without releasing them. It has to run before options are registered again,
// or the new entries would be appended behind the old ones.
void reset_option_list_A01() {
  head = nullptr;
  last = nullptr;
}

}  // namespace assembler
