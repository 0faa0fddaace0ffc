// The usage text, paged every 20 lines.
#include "assembler/host.h"
#include "assembler/options.h"
#include "assembler/run_profile.h"

namespace assembler {
namespace {

constexpr const char* kObjectExtension = "r01";
constexpr const char* kSourceExtension = "s01";
constexpr int kPageLines = 20;

struct Pager {
  int lines = 7;  // the header above the option texts

  void line_feed() {
    console_char('\n');
    // Tests the count before raising it: starting from 7, the 14th call meets 20 and prompts, the
    // 34th meets 40.
    if (lines++ % kPageLines != 0) return;
    console_text("Press <ENTER> for more");
    // A library has no console to read from: the prompt is all it shows.
    if (run_profile().console) wait_for_enter();
  }

  static void wait_for_enter() {
    for (;;) {
      int c = host().getc(nullptr);
      // A negative result ends the wait too, so ended input cannot keep the loop running.
      if (c < 0 || c == '\n') return;
    }
  }
};

}  // namespace

void print_usage_A01() {
  // The header bypasses the pager, whose starting count allows for it, so a change in the number
  // of header lines must go into that count.
  console_text("\nUsage:        qelz80");
  console_text(" {<options>} <sourcefile> {<options>}");
  console_text("\nSourcefile:   source file with default extension: .msa");
  console_text(" or .%s\n", kSourceExtension);
  console_text("\nEnvironment:  %s", kExtensionVariable);
  console_text("\nOptions (specified order is of no importance):\n");
  Pager pager;
  for (const OptionEntry* entry = first_option_A01(); entry != nullptr; entry = entry->next) {
    if (entry->usage == nullptr) continue;
    for (const char* p = entry->usage; *p != '\0'; ++p) {
      switch (*p) {
        // The option texts mark the two extensions with placeholder bytes, so the constants above
        // decide what is shown.
        case '\x01': console_text("%s", kObjectExtension); break;
        case '\x02': console_text("%s", kSourceExtension); break;
        case '\t': console_text("        "); break;
        // Line ends inside a text must go through the pager, or they would not count towards the
        // page.
        case '\n': pager.line_feed(); break;
        default: console_char(static_cast<unsigned char>(*p)); break;
      }
    }
    pager.line_feed();
  }
}

}  // namespace assembler
