// kedhost gui: the GUI library's pure helpers (text search, split, join and
// replace, number texts, value texts, profile files, process launching) run
// on the command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "hosts/kedhost/commands.h"
#include "ide/gui/accel_keys.h"
#include "ide/gui/bmp_menu.h"
#include "ide/gui/buffered_list.h"
#include "ide/gui/file_dialog.h"
#include "ide/gui/num_edit.h"
#include "ide/gui/process.h"
#include "ide/gui/profile.h"
#include "ide/gui/text_helpers.h"
#include "ide/gui/toolbar_ex.h"

namespace kedhost {
namespace {

void print(const CString& text) { std::printf("%s\n", text.GetString()); }
const char* truth(BOOL value) { return value ? "TRUE" : "FALSE"; }


// A single character argument (a quote or separator).
bool one_char(const std::string& text, char& c) {
  // The target character is written only on success, so the callers' zero stays after a refusal.
  if (text.size() != 1) return false;
  c = text[0];
  return true;
}

int run_find(const Words& w) {
  if (w.size() < 4) return usage_error("usage: gui find PATTERN TEXT START [case] [word] [back]");
  char* end = nullptr;
  long start = std::strtol(w[3].c_str(), &end, 10);
  // strtol leaves end at the first character it did not use, so "12x" is refused at the x. Empty
  // text needs its own test, because end then already points at the terminator.
  if (w[3].empty() || *end != '\0') return usage_error("START is a number");
  bool match_case = false, whole_word = false, forward = true;
  for (std::size_t i = 4; i < w.size(); ++i) {
    if (w[i] == "case") match_case = true;
    else if (w[i] == "word") whole_word = true;
    else if (w[i] == "back") forward = false;
    else return usage_error("unknown find flag " + w[i]);
  }
  // The position is printed just as FindText answers it, and the exit status is 0 whatever it is.
  std::printf("%d\n", FindText(w[1].c_str(), w[2].c_str(), static_cast<int>(start), match_case, whole_word, forward));
  return 0;
}

int run_split(const Words& w) {
  char open = 0, close = 0;
  // The size test stands first so that the quote arguments exist before they are looked at.
  if (w.size() != 5 || !one_char(w[3], open) || !one_char(w[4], close))
    return usage_error("usage: gui split TEXT DELIMS OPEN CLOSE");
  CStringList list;
  BOOL closed = SplitText(w[1].c_str(), list, w[2].c_str(), open, close);
  // The angle brackets make empty words and blanks at the ends visible.
  for (const CString& word : list) std::printf("<%s>\n", word.GetString());
  std::printf("result %s\n", truth(closed));
  return 0;
}

int run_join(const Words& w) {
  char open = 0, close = 0, separator = 0;
  // Five words are enough: with no strings after the separator, an empty list is joined.
  if (w.size() < 5 || !one_char(w[2], open) || !one_char(w[3], close) || !one_char(w[4], separator))
    return usage_error("usage: gui join SPECIALS OPEN CLOSE SEP STRING...");
  CStringList list;
  for (std::size_t i = 5; i < w.size(); ++i) list.AddTail(w[i].c_str());
  CString text;
  JoinText(list, text, w[1].c_str(), open, close, separator);
  print(text);
  return 0;
}

int run_replace(const Words& w) {
  if (w.size() != 4) return usage_error("usage: gui replace TEXT FIND REPLACEMENT");
  CString text = w[1].c_str();
  // The text is changed in place, so the count and the new text come from the same call.
  int count = ReplaceText(text, w[2].c_str(), w[3].c_str());
  std::printf("%d %s\n", count, text.GetString());
  return 0;
}

int run_numparse(const Words& w) {
  if (w.size() != 2) return usage_error("usage: gui numparse TEXT");
  std::uint32_t value = 0;
  int radix = 10;
  // Both results are passed by reference and printed only for a valid text; an invalid one still
  // gives exit status 0.
  if (ParseNumberText(w[1].c_str(), value, radix)) std::printf("valid %u %d\n", value, radix);
  else std::printf("invalid\n");
  return 0;
}

int run_numformat(const Words& w) {
  if (w.size() != 3) return usage_error("usage: gui numformat VALUE RADIX");
  char* end = nullptr;
  // strtoull reports overflow only through errno and does not clear it, so an old error would
  // otherwise be taken for this one's.
  errno = 0;
  unsigned long long value = std::strtoull(w[1].c_str(), &end, 0);
  // The minus test is needed because strtoull negates in unsigned arithmetic:
  // "-18446744073709551615" would come out as 1 and pass the range check.
  if (w[1].empty() || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull || w[1][0] == '-')
    return usage_error("VALUE is a 32-bit unsigned number");
  CString text;
  if (FormatNumberText(static_cast<std::uint32_t>(value), std::atoi(w[2].c_str()), text)) print(text);
  else std::printf("FALSE\n");
  return 0;
}

// Reads the text as the type and prints the value written back.
template <typename T>
void show_value(const std::string& text) {
  // The braces give the value a defined content before the conversion sees it.
  T value{};
  if (!TextToValue(CString(text.c_str()), value)) {
    std::printf("FALSE\n");
    return;
  }
  std::printf("TRUE\n");
  CString back;
  ValueToText(value, back);
  print(back);
}

// Pairs a type name with its instance of show_value. A new row needs overloads of TextToValue and
// ValueToText for its type.
struct ValueType {
  const char* name;
  void (*show)(const std::string& text);
};

constexpr ValueType kValueTypes[] = {
    {"int", show_value<int>},          {"uint", show_value<unsigned>},
    {"short", show_value<short>},      {"ushort", show_value<unsigned short>},
    {"long", show_value<long>},        {"ulong", show_value<unsigned long>},
    {"font", show_value<LOGFONT>},     {"placement", show_value<WINDOWPLACEMENT>},
};

int run_value(const Words& w) {
  if (w.size() != 3) return usage_error("usage: gui value int|uint|short|ushort|long|ulong|list|font|placement TEXT");
  // Lists are handled apart because their elements are printed one by one before the text written
  // back, which show_value does not do.
  if (w[1] == "list") {
    CStringList list;
    if (!TextToValue(CString(w[2].c_str()), list)) {
      std::printf("FALSE\n");
      return 0;
    }
    std::printf("TRUE\n");
    for (const CString& s : list) std::printf("<%s>\n", s.GetString());
    CString back;
    ValueToText(list, back);
    print(back);
    return 0;
  }
  for (const ValueType& type : kValueTypes)
    if (w[1] == type.name) {
      type.show(w[2]);
      return 0;
    }
  return usage_error("unknown value type " + w[1]);
}

int run_profile(const Words& w) {
  if (w.size() < 4) return usage_error("usage: gui profile FILE SECTION read KEY|write KEY VALUE|delkey KEY|delsection");
  // The constructor takes the section first and the file second, the reverse of the command line.
  GwProfileSection section(w[2].c_str(), w[1].c_str());
  const std::string& op = w[3];
  // The word count is part of each match, so a known operation with too many or too few words ends
  // in the usage message. A missing entry prints FALSE but answers 0, while the changing
  // operations below answer 1 when they fail.
  if (op == "read" && w.size() == 5) {
    CString value;
    if (section.ReadEntry(w[4].c_str(), value)) print(value);
    else std::printf("FALSE\n");
    return 0;
  }
  BOOL done = FALSE;
  if (op == "write" && w.size() == 6) done = section.WriteEntry(w[4].c_str(), w[5].c_str());
  else if (op == "delkey" && w.size() == 5) done = section.DeleteKey(w[4].c_str());
  else if (op == "delsection" && w.size() == 4) done = section.DeleteSection();
  else return usage_error("usage: gui profile FILE SECTION read KEY|write KEY VALUE|delkey KEY|delsection");
  if (!done) {
    std::printf("FALSE\n");
    return 1;
  }
  return 0;
}

// Serves two commands, told apart by the first word: "cmdline" prints the quoted command line and
// starts nothing, "launch" starts the program and waits for it.
int run_process(const Words& w) {
  if (w.size() < 2) return usage_error(std::string("usage: gui ") + w[0] + " PATH ARG...");
  CStringList arguments;
  for (std::size_t i = 2; i < w.size(); ++i) arguments.AddTail(w[i].c_str());
  if (w[0] == "cmdline") {
    print(GwProcess::QuotePath(w[1].c_str()) + " " + GwProcess::JoinArguments(arguments));
    return 0;
  }
  GwProcess process;
  DWORD error = 0;
  std::fflush(stdout);  // the child shares the output
  if (!process.Launch(w[1].c_str(), arguments, nullptr, &error)) {
    std::printf("launch failed: %s\n", std::strerror(static_cast<int>(error)));
    return 1;
  }
  DWORD code = 0;
  // A false answer means either that the child is still running or that the query failed, and only
  // the error tells which. Zero leads to a pause of one millisecond and another try.
  while (!process.GetExitCode(code, &error)) {
    if (error != 0) {
      std::printf("wait failed: %s\n", std::strerror(static_cast<int>(error)));
      return 1;
    }
    usleep(1000);
  }
  // The child's exit code is printed and not passed on: this command answers 0 once the child has
  // ended.
  std::printf("exit %u\n", code);
  return 0;
}

// A number in C notation (decimal, 0x hexadecimal, 0 octal) up to the limit.
bool number_word(const std::string& text, unsigned long limit, unsigned long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text.c_str(), &end, 0);
  return !text.empty() && text[0] != '-' && *end == '\0' && errno == 0 && value <= limit;
}

int run_keytext(const Words& w) {
  unsigned long flags = 0, key = 0;
  // The limits match the widths of the two fields, so the casts below lose nothing.
  if (w.size() != 3 || !number_word(w[1], 0xFF, flags) || !number_word(w[2], 0xFFFF, key))
    return usage_error("usage: gui keytext FLAGS KEY (a byte and a 16-bit key code)");
  ACCEL accel{static_cast<BYTE>(flags), static_cast<WORD>(key), 0};
  print(CGiAccelKey(accel, 0).GetDisplayText());
  return 0;
}

// The names of a file dialog's selection text, read through an open
// dialog's frame: the count, then every index up to the count, whose name
// is empty.
int run_selection(const Words& w) {
  if (w.size() != 2) return usage_error("usage: gui selection TEXT");
  fake_window::FileDialogFrame frame;
  GwFileDialogHelper dialog(true, nullptr, nullptr, 0, nullptr);
  // The dialog is opened in the frame before the selection is set, and the count is read after
  // both.
  frame.Open(dialog);
  frame.SetSelection(w[1]);
  const int count = dialog.GetSelectionCount();
  std::printf("count %d\n", count);
  CString name;
  // The loop runs one past the last name on purpose. The same string is reused, so an empty last
  // line shows that the dialog cleared it.
  for (int i = 0; i <= count; ++i) {
    dialog.GetSelectedName(i, name);
    std::printf("%d %s\n", i, name.GetString());
  }
  return 0;
}

// Answers "L<TAB>x" for line L.
class NumberedLines : public CGmBufferedListController {
 public:
  const char* GetLineText(std::uint32_t line) override {
    // The text is kept in the member because the caller gets a bare pointer; the next call
    // overwrites it.
    text_ = std::to_string(line) + "\tx";
    return text_.c_str();
  }

 private:
  std::string text_;
};

// One scrolling action on the view: its name, the message and the message
// word without the action's number, and whether the number goes in the
// high word (thumb, wheel). "resize" has no message.
struct ListAction {
  const char* name;
  UINT message;
  WPARAM code;
  bool number;
};

// The rows marked true take one more word from the command line, and run_listview chooses its
// allowed range by the message.
constexpr ListAction kListActions[] = {
    {"lineup", WM_VSCROLL, SB_LINEUP, false},     {"linedown", WM_VSCROLL, SB_LINEDOWN, false},
    {"pageup", WM_VSCROLL, SB_PAGEUP, false},     {"pagedown", WM_VSCROLL, SB_PAGEDOWN, false},
    {"top", WM_VSCROLL, SB_TOP, false},           {"bottom", WM_VSCROLL, SB_BOTTOM, false},
    {"thumb", WM_VSCROLL, SB_THUMBPOSITION, true}, {"wheel", WM_MOUSEWHEEL, 0, true},
    {"resize", WM_SIZE, 0, true},
};

int run_listview(const Words& w) {
  const char* usage = "usage: gui listview FIRST LAST ROWS TOP [lineup|linedown|pageup|pagedown|top|bottom|"
                      "thumb N|wheel D|resize R]...";
  unsigned long first = 0, last = 0, rows = 0, top = 0;
  if (w.size() < 5 || !number_word(w[1], 0xFFFFFFFFul, first) || !number_word(w[2], 0xFFFFFFFFul, last) ||
      !number_word(w[3], 1000, rows) || rows == 0 || !number_word(w[4], 0xFFFFFFFFul, top))
    return usage_error(usage);
  // The page size is set before Open, since the view must have its row count when it is first
  // filled.
  CListCtrl::SetNewCountPerPage(static_cast<int>(rows));
  NumberedLines lines;
  const char* const headings[] = {"Line", "Text"};
  const int widths[] = {10, 20};
  // The argument order differs from the command line: the top line goes first here, then the first
  // and last lines.
  if (!lines.Open("lines", 2, headings, widths, static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(first),
                  static_cast<std::uint32_t>(last), 0))
    return usage_error("the list view cannot be opened");
  CGmBufferedListView& view = *lines.View();
  for (std::size_t i = 5; i < w.size(); ++i) {
    const ListAction* action = nullptr;
    for (const ListAction& a : kListActions)
      if (w[i] == a.name) action = &a;
    // Actions are carried out as they are read, so a bad word stops the command after the earlier
    // ones have run, and no rows are printed.
    if (action == nullptr) return usage_error(usage);
    WPARAM wparam = action->code;
    if (action->number) {
      if (++i == w.size()) return usage_error(usage);
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(w[i].c_str(), &end, 0);
      const bool wheel = action->message == WM_MOUSEWHEEL;
      // The wheel takes a signed 16-bit distance, a resize 1 to 1000 rows as at the start, and the
      // thumb an unsigned 16-bit position.
      const long low = wheel ? -32768 : action->message == WM_SIZE ? 1 : 0;
      const long high = wheel ? 32767 : action->message == WM_SIZE ? 1000 : 0xFFFF;
      if (w[i].empty() || *end != '\0' || errno != 0 || n < low || n > high) return usage_error(usage);
      if (action->message == WM_SIZE) {
        // The new row count is in place before the size message below is sent, and the message
        // itself carries no number.
        view.SetCountPerPage(static_cast<int>(n));
      } else {
        // Going through 16 unsigned bits keeps a negative distance from filling the bits above the
        // high word: -120 becomes 0xFF88, and the message word 0xFF880000.
        wparam |= static_cast<WPARAM>(static_cast<std::uint16_t>(n)) << 16;
      }
    }
    SendWindowMessage(view.GetSafeHwnd(), action->message, wparam);
  }
  std::printf("rows:");
  // Prints the number stored with each row now in the view, which shows the window of lines left
  // by the scrolling.
  for (int r = 0; r < view.GetItemCount(); ++r) std::printf(" %lu", static_cast<unsigned long>(view.GetItemData(r)));
  std::printf("\n");
  return 0;
}

// The bitmap menu manager's answer to a typed character in an open
// drop-down of the texts, the item HILITE highlighted (-1: none).
int run_menuchar(const Words& w) {
  const char* usage = "usage: gui menuchar CHAR HILITE TEXT...";
  if (w.size() < 4 || w[1].size() != 1) return usage_error(usage);
  char* end = nullptr;
  errno = 0;
  const long highlighted = std::strtol(w[2].c_str(), &end, 10);
  // Three words come before the texts, so five words mean two items and a highlight from -1 to 1.
  const long items = static_cast<long>(w.size() - 3);
  if (w[2].empty() || *end != '\0' || errno != 0 || highlighted < -1 || highlighted >= items) return usage_error(usage);
  GwBmpMenuMgr manager;
  HMENU menu = CreatePopupMenu();
  // The index starts at 3, so the first text gets the command number 103; the highlight and the
  // answer use positions from 0 instead.
  for (std::size_t i = 3; i < w.size(); ++i) AppendMenuA(menu, MF_STRING, 100 + i, w[i].c_str());
  // The manager is shown the menu before the character arrives, the order in which Windows sends
  // these messages.
  manager.OnInitMenuPopup(CMenu(menu), 0, FALSE);
  if (highlighted >= 0) {
    MENUITEMINFO state;
    state.fMask = MIIM_STATE;
    state.fState = MFS_HILITE;
    // TRUE makes the number a position; with FALSE it would be looked up as a command number.
    SetMenuItemInfoA(menu, static_cast<UINT>(highlighted), TRUE, &state);
  }
  // The cast through unsigned char keeps characters above 127 from becoming negative numbers.
  const LRESULT answer = manager.OnMenuChar(static_cast<unsigned char>(w[1][0]), 0, CMenu(menu));
  // The high word says what to do and the low word which item it concerns, so the position has a
  // meaning only for select and execute.
  const auto code = static_cast<UINT>(answer >> 16 & 0xFFFF);
  const auto position = static_cast<UINT>(answer & 0xFFFF);
  if (code == MNC_SELECT) std::printf("select %u\n", position);
  else if (code == MNC_EXECUTE) std::printf("execute %u\n", position);
  else std::printf("none\n");
  // These flags with a null menu are how Windows says that a menu has closed. The manager hears it
  // while the menu still exists, before it is destroyed below.
  manager.OnMenuSelect(0xFFFF, 0, nullptr);
  DestroyMenu(menu);
  return 0;
}

// The toolbar's owner: prints each custom-draw notification and answers
// the prepaint with one value and each button's item prepaint with its own.
class DrawOwner : public CHandleWnd {
 public:
  static constexpr int kFirstCommand = 100;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != WM_NOTIFY) return CHandleWnd::WindowProc(message, wparam, lparam);
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
    // The item number is the button's command, so 102 means button 2. It is used only in the item
    // stages, as the stages for the whole bar concern no single button.
    const int button = static_cast<int>(draw->dwItemSpec) - kFirstCommand;
    switch (draw->dwDrawStage) {
      case CDDS_PREPAINT: std::printf("prepaint\n"); return prepaint;
      // The index needs one answer per button; run_customdraw keeps this by filling both lists in
      // the same loop.
      case CDDS_ITEMPREPAINT: std::printf("itemprepaint %d\n", button); return items[static_cast<std::size_t>(button)];
      case CDDS_ITEMPOSTPAINT: std::printf("itempostpaint %d\n", button); return 0;
      case CDDS_POSTPAINT: std::printf("postpaint\n"); return 0;
      default: return 0;
    }
  }
  DWORD prepaint = 0;
  std::vector<DWORD> items;
};

class PrintingToolBar : public CToolBarEx {
 protected:
  void PaintButton(CDC& dc, int index, const ToolButtonPlan& plan, CImageList& images, int image) override {
    // The line shows that painting of this button was reached; the base class then does the
    // drawing.
    std::printf("draw %d\n", index);
    CToolBarEx::PaintButton(dc, index, plan, images, image);
  }
};

int run_customdraw(const Words& w) {
  const char* usage = "usage: gui customdraw PREPAINT ANSWER... (one answer per button)";
  unsigned long value = 0;
  if (w.size() < 3 || !number_word(w[1], 0xFFFFFFFFul, value)) return usage_error(usage);
  DrawOwner owner;
  owner.prepaint = static_cast<DWORD>(value);
  std::vector<TBBUTTON> buttons;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (!number_word(w[i], 0xFFFFFFFFul, value)) return usage_error(usage);
    owner.items.push_back(static_cast<DWORD>(value));
    TBBUTTON button;
    // Commands count from 100 and images from 0 in step with the answers, so one index finds a
    // button, its image and its answer.
    button.idCommand = DrawOwner::kFirstCommand + static_cast<int>(i - 2);
    button.iBitmap = static_cast<int>(i - 2);
    buttons.push_back(button);
  }
  // The images and the owner are declared before the bar, so they are destroyed after it and the
  // pointers given to it stay valid for its whole life.
  CImageList images;
  images.Create(16, 15, ILC_MASK, 0, 10);
  // The strip holds one picture of 16 by 15 per button, so three buttons need a width of 48.
  FakeBitmap strip{static_cast<LONG>(16 * buttons.size()), 15};
  images.Add(&strip, 0);
  PrintingToolBar bar;
  if (!bar.Create(&owner, CBRS_ALIGN_TOP, 59392)) return usage_error("the toolbar cannot be made");
  bar.SetImageList(&images);
  bar.SetButtons(buttons);
  // The bar is painted once, with its buttons and images already set, and the notifications of
  // that pass are what the command shows.
  SendWindowMessage(bar.GetSafeHwnd(), WM_PAINT);
  return 0;
}

struct GuiCommand {
  const char* name;
  int (*run)(const Words& words);
};

constexpr GuiCommand kGuiCommands[] = {
    {"find", run_find},         {"split", run_split},         {"join", run_join},
    {"replace", run_replace},   {"numparse", run_numparse},   {"numformat", run_numformat},
    {"value", run_value},       {"profile", run_profile},     {"cmdline", run_process},
    {"launch", run_process},    {"keytext", run_keytext},
    {"selection", run_selection}, {"listview", run_listview},
    {"menuchar", run_menuchar},    {"customdraw", run_customdraw},
};

}  // namespace

int run_gui(const Words& words) {
  if (words.empty()) return usage_error("usage: gui find|split|join|replace|numparse|numformat|value|profile|cmdline|launch|keytext|selection|listview|menuchar|customdraw ...");
  // The words are passed on whole, so a command finds its own name at index 0 and its arguments
  // from index 1.
  for (const GuiCommand& command : kGuiCommands)
    if (words[0] == command.name) return command.run(words);
  return usage_error("unknown gui command " + words[0]);
}

}  // namespace kedhost
