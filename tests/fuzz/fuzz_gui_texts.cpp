// Fuzz target: the GUI library's text readers. The first byte picks the
// reader, the rest is its input:
//   0 a profile file: a key is read, written and read back, a second key
//     deleted, the section deleted; every read must give what was written
//   1 a string list text, 2 a font text, 3 a placement text: a text that
//     reads must write a text that reads back to the same text
//   4 a number text: a valid number must format in its radix and read back
//     to the same value
//   5 a split and a join: splitting the joined words must give them back
//   6 a stored object (an accelerator key list): what loads must store
//     bytes that load and store again to the same bytes
//   7 a file dialog's selection text: every counted name is there, holds
//     no quote, and the name after the last is empty
// Anything else aborts the run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ide/gui/accel_keys.h"
#include "ide/gui/file_dialog.h"
#include "ide/gui/memory_stream.h"
#include "ide/gui/num_edit.h"
#include "ide/gui/profile.h"
#include "ide/gui/text_helpers.h"
#include "platform/profile_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

char scratch[256];

void remove_scratch() {
  ::unlink("p.ini");
  if (::chdir("/") == 0) ::rmdir(scratch);
}

[[noreturn]] void wrong(const char* what, const std::string& detail) {
  std::fprintf(stderr, "gui texts: %s: %s\n", what, detail.c_str());
  std::abort();
}

// The text up to the first zero byte, as a C string reader sees it.
std::string c_text(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

void profile(const std::string& bytes) {
  std::FILE* f = std::fopen("p.ini", "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    std::abort();
  char buffer[64];
  GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, "p.ini");
  GwProfileSection section("S", "p.ini");
  if (!section.WriteEntry("K", "value 1")) wrong("write failed", bytes);
  CString value;
  if (!section.ReadEntry("k", value) || value != "value 1") wrong("written key reads back wrong", value.str());
  section.DeleteKey("other");
  if (!section.ReadEntry("k", value) || value != "value 1") wrong("deleting another key lost the key", bytes);
  section.DeleteSection();
  if (section.ReadEntry("k", value)) wrong("deleted section still reads", bytes);
}

template <typename T>
void round_trip(const std::string& text) {
  T first{};
  if (!TextToValue(CString(text), first)) return;
  CString written;
  ValueToText(first, written);
  T second{};
  if (!TextToValue(written, second)) wrong("written text does not read", written.str());
  CString again;
  ValueToText(second, again);
  if (again != written) wrong("text changed on a second round", written.str() + " / " + again.str());
}

void number(const std::string& text) {
  std::uint32_t value = 0;
  int radix = 0;
  if (!ParseNumberText(CString(text), value, radix)) return;
  CString formatted;
  if (!FormatNumberText(value, radix, formatted)) wrong("radix not formatted", text);
  std::uint32_t back = 0;
  int back_radix = 0;
  if (!ParseNumberText(formatted, back, back_radix) || back != value) wrong("number does not read back", text);
}

void split_join(const std::string& text) {
  CStringList words;
  SplitText(CString(text), words, " ,", '"', '"');
  // Words holding a quote or ending in one cannot come back through quoting.
  CStringList plain;
  for (const CString& w : words)
    if (w.str().find('"') == std::string::npos) plain.AddTail(w);
  CString joined;
  JoinText(plain, joined, " ,", '"', '"', ' ');
  CStringList again;
  if (!SplitText(joined, again, " ,", '"', '"')) wrong("joined text has an open quote", joined.str());
  std::vector<std::string> a, b;
  for (const CString& w : plain)
    if (!w.IsEmpty()) a.push_back(w.str());
  for (const CString& w : again) b.push_back(w.str());
  if (a != b) wrong("split of the join differs", joined.str());
}

std::vector<unsigned char> stored(const CObject* object) {
  CGuMemoryStream stream;
  CObjectArchive archive(stream, true);
  archive.WriteObject(object);
  return stream.Bytes();
}

void archive(const std::string& bytes) {
  std::unique_ptr<CObject> first;
  try {
    CGuMemoryStream stream(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    CObjectArchive load(stream, false);
    first.reset(load.ReadObject(nullptr));
  } catch (const CArchiveException&) {
    return;
  }
  const std::vector<unsigned char> written = stored(first.get());
  CGuMemoryStream again(written);
  CObjectArchive load(again, false);
  std::unique_ptr<CObject> second(load.ReadObject(nullptr));
  if (!again.AtEnd() || stored(second.get()) != written) wrong("stored object changed on a second round", bytes);
}

void selection(const std::string& text) {
  fake_window::FileDialogFrame frame;
  GwFileDialogHelper dialog(true, nullptr, nullptr, 0, nullptr);
  frame.Open(dialog);
  frame.SetSelection(text);
  const int count = dialog.GetSelectionCount();
  const bool quoted = text.find('"') != std::string::npos;
  CString name;
  for (int i = 0; i < count; ++i) {
    dialog.GetSelectedName(i, name);
    if (name.str().find('"') != std::string::npos) wrong("a name holds a quote", text);
    if (!quoted && name != CString(text)) wrong("an unquoted selection is not one name", text);
  }
  dialog.GetSelectedName(count, name);
  if (!name.IsEmpty()) wrong("a name after the last", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!make_scratch_directory(scratch, sizeof scratch, "z80-fuzz-gui")) std::abort();
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 8) {
    case 0: profile(bytes); break;
    case 1: round_trip<CStringList>(c_text(bytes)); break;
    case 2: round_trip<LOGFONT>(c_text(bytes)); break;
    case 3: round_trip<WINDOWPLACEMENT>(c_text(bytes)); break;
    case 4: number(c_text(bytes)); break;
    case 5: split_join(c_text(bytes)); break;
    case 6: archive(bytes); break;
    case 7: selection(c_text(bytes)); break;
  }
  return 0;
}
