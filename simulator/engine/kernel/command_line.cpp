// The driver's command line: the command text the host passes, with the
// words of the environment variable QKZ80 appended.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/engine/kernel/batch_mode.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"

namespace rimz80 {

namespace {

// The debugger's program word; the environment variable is "Q" and the word
// from its second character on, upper-cased.
constexpr char kDebuggerWord[] = "LKZ80";
constexpr std::size_t kMaxWords = 50;

CommandLineResults g_results;

std::string environment_name() {
  std::string name = "Q";
  for (const char* p = kDebuggerWord + 1; *p; ++p)
    name += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
  return name;
}

bool ends_word(unsigned char c) { return c <= ' ' || c == 127; }

// White space separates words; a word that begins with a double quote runs
// to the next one, without the quotes.
std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (ends_word(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      word = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      while (i < text.size() && !ends_word(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    if (words.size() == kMaxWords) {
      internal_error_M00("read_argv - M00", "Too many args", static_cast<long>(kMaxWords), 0);
      break;
    }
    words.push_back(word);
  }
  return words;
}

bool all_digits(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void take_max_cc(const std::vector<std::string>& words, std::size_t& i) {
  if (g_results.max_cc_given) {
    fatal_error_M00(3);
    return;
  }
  g_results.max_cc_given = true;
  if (i + 1 >= words.size() || !all_digits(words[i + 1])) {
    fatal_error_M00(4);
    return;
  }
  const std::string& digits = words[++i];
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
  if (digits.size() > 10 || value > 0xFFFFFFFFull) {
    fatal_error_M00(4);
    return;
  }
  g_results.max_cc = static_cast<uint32_t>(value);
}

// "-BATCH" and "-f" take the next word as a file name.
bool take_file_word(const std::vector<std::string>& words, std::size_t& i, bool& given,
                    std::string& name) {
  if (given) {
    fatal_error_M00(17);
    return false;
  }
  if (i + 1 >= words.size()) {
    fatal_error_M00(18);
    return false;
  }
  given = true;
  name = words[++i];
  return true;
}

void take_program_name(const std::string& word, char* program_name) {
  if (g_results.program_files > 0) {
    fatal_error_M00(15);
    return;
  }
  ++g_results.program_files;
  if (!program_name) return;
  const std::size_t n = std::min(word.size(), std::size_t{RIMZ80_PROGRAM_NAME_SIZE - 1});
  std::memcpy(program_name, word.data(), n);
  program_name[n] = '\0';
}

void take_words(const std::vector<std::string>& words, char* program_name) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.empty() || w[0] != '-') {
      take_program_name(w, program_name);
    } else if (w == "-BATCH") {
      take_file_word(words, i, g_results.batch_log_given, g_results.batch_log);
    } else if (w == "-f") {
      if (take_file_word(words, i, g_results.setup_given, g_results.setup_file))
        file_exists_M02(g_results.setup_file.c_str(), "mac", kPolicyFatal);
    } else if (w.rfind("-f", 0) == 0) {
      fatal_error_M00(4);
    } else if (w == "-MAX_CC") {
      take_max_cc(words, i);
    } else {
      std::vector<const char*> rest;
      for (std::size_t k = i; k < words.size(); ++k) rest.push_back(words[k].c_str());
      const int used = kernel_engine().parse_target_option_P10(rest.data(),
                                                               static_cast<int>(rest.size()));
      if (used > 0) i += static_cast<std::size_t>(used);
    }
  }
}

}  // namespace

CommandLineResults& command_line_results_M00() { return g_results; }

void reset_command_line_M00() { g_results = CommandLineResults{}; }

uint16_t processCommandLine_M00(const char* command, char* program_name) {
  reset_kernel_M00();
  if (!callback_set_T00()) install_default_callback_T00(default_callback_M00);
  if (program_name) program_name[0] = '\0';
  int number = 0;
  const bool done = under_recovery_point([&] {
    std::string text = command ? command : "";
    if (text.empty()) return;
    if (const char* extra = std::getenv(environment_name().c_str())) text += " " + std::string(extra);
    take_words(split_words(text), program_name);
  }, &number);
  if (!done && !error_flag_M00())
    fatal_error_with_text_M00(82, last_error_text_M00().c_str());
  g_results.batch = g_results.batch_log_given;
  set_batch_mode_M00(g_results.batch);
  return static_cast<uint16_t>(g_results.program_files);
}

}  // namespace rimz80
