/*
 * Implements strings, files, archives, message boxes and headless windows with the C and C++
 * libraries and a few POSIX calls. Stored bytes go from the CArchive buffer through CFile to a
 * temporary file, which CFile::Close renames into place; so the archive has to be closed or
 * destroyed before its file is closed. Both classes compare the count of uncaught exceptions with
 * the one at their start to tell unwinding from normal use. Message boxes and file dialogs are
 * answered by hooks, a window's own before the process's, and the calls on controls work on the
 * ControlState records that a CWnd holds.
 */
#include "platform/mfc_lite.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdarg>
#include <cstring>
#include <exception>

#include "platform/paths.h"
#include "platform/text_sink.h"

// ---------------------------------------------------------------- strings

CString CString::Left(int count) const {
  // Converted to size_t, a negative count would become huge and return the whole text. A count
  // past the end is cut by substr: Left(5) of "abc" is "abc".
  if (count <= 0) return {};
  return CString(text_.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (static_cast<std::size_t>(first) >= text_.size()) return {};
  return CString(text_.substr(static_cast<std::size_t>(first)));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  // substr throws when the start lies past the end, so that case returns early. A negative first
  // is moved to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
  if (count <= 0 || static_cast<std::size_t>(first) >= text_.size()) return {};
  return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return {};
  // Without the minimum the subtraction below would wrap around. Right(5) of "abc" takes n = 3 and
  // starts at 0.
  std::size_t n = std::min(text_.size(), static_cast<std::size_t>(count));
  return CString(text_.substr(text_.size() - n));
}

int CString::Find(char c, int start) const {
  if (start < 0) start = 0;
  std::size_t at = text_.find(c, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const {
  if (start < 0) start = 0;
  std::size_t at = text_.find(text, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
  std::size_t at = text_.rfind(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::TrimLeft() {
  std::size_t first = text_.find_first_not_of(" \t\r\n\v\f");
  // A text of nothing but white space has no first other character and is erased completely.
  text_.erase(0, first == std::string::npos ? text_.size() : first);
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text_ = platform::format_text(format, args);
  va_end(args);
}

// ---------------------------------------------------------------- files

CFile::~CFile() { Abort(); }

void CFile::Open(const CString& path, unsigned flags) {
  // Opening again drops the earlier file: one that was being created and not yet closed is
  // removed, not put in place.
  Abort();
  path_ = path;
  const std::string host = platform::host_path(path.str());
  if ((flags & modeCreate) != 0) {
    // Never written in place: the name appears only with complete contents.
    temporary_ = host + ".tmp" + std::to_string(static_cast<long>(getpid()));
    file_ = std::fopen(temporary_.c_str(), "wb");
  } else {
    // "r+b" needs an existing file and keeps its contents; only modeCreate starts a new one.
    file_ = std::fopen(host.c_str(), (flags & modeWrite) != 0 ? "r+b" : "rb");
  }
  if (file_ == nullptr) {
    int cause = errno == ENOENT ? CFileException::fileNotFound
                : errno == EACCES ? CFileException::accessDenied
                                  : CFileException::generic;
    temporary_.clear();
    throw CFileException(cause, path_);
  }
  failed_ = false;
  // Close compares against this count, so a file opened and closed while some older exception is
  // already unwinding can still be completed.
  uncaught_at_open_ = std::uncaught_exceptions();
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  if (file_ == nullptr) return 0;
  return std::fread(buffer, 1, count, file_);
}

void CFile::Write(const void* buffer, std::size_t count) {
  if (file_ == nullptr || std::fwrite(buffer, 1, count, file_) != count) {
    // The mark outlasts the exception: even if the caller catches it and goes on, Close will not
    // put the file in place.
    failed_ = true;
    throw CFileException(CFileException::diskFull, path_);
  }
}

void CFile::Close() {
  if (file_ == nullptr) return;
  if (temporary_.empty()) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  // With a count of 0 at Open, a Close reached during unwinding sees 1, so the file is incomplete
  // and gets removed.
  bool complete = !failed_ && std::uncaught_exceptions() <= uncaught_at_open_;
  // fclose writes out what the C library still buffers, so a late write error shows only here. It
  // has to come before the rename, or the final name could show partial contents.
  if (std::fclose(file_) != 0) complete = false;
  file_ = nullptr;
  std::string temporary = std::move(temporary_);
  temporary_.clear();
  if (complete && std::rename(temporary.c_str(), platform::host_path(path_.str()).c_str()) == 0) return;
  std::remove(temporary.c_str());
  // Raised only when no newer exception is unwinding; a second one leaving a destructor at that
  // point would end the process.
  if (std::uncaught_exceptions() <= uncaught_at_open_) throw CFileException(CFileException::generic, path_);
}

// The destructor ends here too, so a created file gets its name only through an explicit Close.
void CFile::Abort() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}

long long CFile::Remaining() const {
  // A file being created has no known remainder, nor has a pipe or device, which the regular-file
  // test below rules out. For a regular file of 100 bytes read up to 40 the result is 60.
  if (file_ == nullptr || !temporary_.empty()) return -1;
  struct stat info;
  long position = std::ftell(file_);
  if (position < 0 || fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size) - position;
}

// The file is borrowed: it must outlive the archive, and closing the archive does not close it.
CArchive::CArchive(CFile* file, Mode mode)
    : file_(file), mode_(mode), uncaught_at_open_(std::uncaught_exceptions()),
      buffer_(new unsigned char[kBufferSize]) {}

// Destructors are noexcept by default; this one flushes, and a failed write must be able to reach
// the caller as an exception. During unwinding the buffered bytes are dropped instead.
CArchive::~CArchive() noexcept(false) {
  if (std::uncaught_exceptions() > uncaught_at_open_) {
    closed_ = true;
    return;
  }
  Close();
}

void CArchive::Flush() {
  if (mode_ != store || used_ == 0) return;
  std::size_t count = used_;
  // Reset before the write, so that when Write throws, a later Flush does not send the same bytes
  // again.
  used_ = 0;
  file_->Write(buffer_.get(), count);
}

void CArchive::Close() {
  if (closed_) return;
  // Set before the flush, so a Close that throws is not repeated by the destructor.
  closed_ = true;
  Flush();
}

// ReadByte calls this only once next_ has reached used_, so no unread byte is overwritten. At the
// end of the file both are 0, and a further ReadByte comes back here and tries again.
void CArchive::Fill() {
  next_ = 0;
  used_ = mode_ == load ? file_->Read(buffer_.get(), kBufferSize) : 0;
  if (used_ == 0) throw CArchiveException(CArchiveException::endOfFile);
}

long long CArchive::Remaining() const {
  long long in_file = file_->Remaining();
  if (mode_ != load || in_file < 0) return -1;
  // The file's position is already past the whole buffer. After one ReadByte from a file of 10000
  // bytes, 5904 are left in the file and 4095 in the buffer, 9999 together.
  return in_file + static_cast<long long>(used_ - next_);
}

// ---------------------------------------------------------------- message boxes

namespace mfc_lite {
namespace {

// A static inside the function is built on first use, so a hook can be set even while other
// sources' globals are being initialized.
MessageBoxHook& process_hook() {
  static MessageBoxHook hook;
  return hook;
}

FileDialogHook& process_file_dialog() {
  static FileDialogHook hook;
  return hook;
}

std::vector<MessageBoxRecord>& log() {
  static std::vector<MessageBoxRecord> records;
  return records;
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  // The old hook is handed back so that a caller can set its own for a while and restore this one
  // afterwards.
  MessageBoxHook old = std::move(process_hook());
  process_hook() = std::move(hook);
  return old;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  FileDialogHook old = std::move(process_file_dialog());
  process_file_dialog() = std::move(hook);
  return old;
}

const std::vector<MessageBoxRecord>& MessageBoxLog() { return log(); }

void ClearMessageBoxLog() { log().clear(); }

std::string ModuleFileName(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  // The loader names a library as it was opened and the program as it was
  // started; the answer is the full path, as the platform's would be.
  std::string name = info.dli_fname;
  // A name without a slash is a program found through the search path; resolving it against the
  // current directory would give a wrong path. readlink adds no terminating null, hence the
  // explicit length.
  if (name.find('/') == std::string::npos) {
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : name;
  }
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : platform::full_path(name);
}

}  // namespace mfc_lite

int AfxMessageBox(const char* text, unsigned flags, unsigned) {
  std::string message = text != nullptr ? text : "";
  // Recorded before the hook is asked, so the hook already finds its own box at the end of the
  // log.
  mfc_lite::log().push_back({message, flags});
  const mfc_lite::MessageBoxHook& hook = mfc_lite::process_hook();
  return hook ? hook(message, flags) : IDOK;
}

// ---------------------------------------------------------------- headless windows

void CWnd::AddControl(int id, ControlKind kind, std::string text) {
  if (id == 0) return;
  auto [slot, added] = controls_.try_emplace(id);
  // A replaced control starts again from defaults but keeps its place: adding 5, 7 and 5 again
  // leaves the order 5, 7.
  if (added) order_.push_back(id);
  slot->second = ControlState{};
  slot->second.owner = this;
  slot->second.id = id;
  slot->second.kind = kind;
  slot->second.text = std::move(text);
}

// The pointer serves as the control's handle. It stays valid while other controls are added,
// because std::map does not move its elements.
ControlState* CWnd::Control(int id) {
  auto found = controls_.find(id);
  return id == 0 || found == controls_.end() ? nullptr : &found->second;
}

const ControlState* CWnd::Control(int id) const {
  auto found = controls_.find(id);
  return id == 0 || found == controls_.end() ? nullptr : &found->second;
}

int CWnd::MessageBox(const char* text, const char*, unsigned flags) {
  // AfxMessageBox makes its own log entry; returning here keeps the box from being recorded twice.
  if (!message_box_) return AfxMessageBox(text, flags);
  std::string message = text != nullptr ? text : "";
  mfc_lite::log().push_back({message, flags});
  return message_box_(message, flags);
}

HWND GetDlgItem(CWnd* dialog, int id) { return dialog != nullptr ? dialog->Control(id) : nullptr; }

// Returns whether the control was disabled before the call, not whether the call succeeded.
bool EnableWindow(HWND control, bool enable) {
  if (control == nullptr) return false;
  bool was_disabled = !control->enabled;
  control->enabled = enable;
  return was_disabled;
}

bool IsWindowEnabled(HWND control) { return control != nullptr && control->enabled; }

void CheckDlgButton(CWnd* dialog, int id, unsigned state) {
  if (HWND control = GetDlgItem(dialog, id)) control->checked = state;
}

unsigned IsDlgButtonChecked(CWnd* dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? control->checked : BST_UNCHECKED;
}

void SetDlgItemText(CWnd* dialog, int id, const char* text) {
  if (HWND control = GetDlgItem(dialog, id)) {
    control->text = text != nullptr ? text : "";
    // The selection belonged to the old text.
    control->selected_all = false;
  }
}

CString GetDlgItemText(CWnd* dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? CString(control->text) : CString();
}

namespace {
// The focus among windows that are no headless window's controls.
HWND focus_window = nullptr;
}  // namespace

HWND GetFocus() { return focus_window; }

HWND SetFocus(HWND control) {
  if (control == nullptr) return nullptr;
  // Without an owner the handle takes the process-wide focus. A control with an owner changes only
  // its window's focus id, which GetFocus does not report.
  if (control->owner == nullptr) {
    HWND previous = focus_window;
    focus_window = control;
    return previous;
  }
  HWND previous = control->owner->Control(control->owner->FocusId());
  control->owner->SetFocusId(control->id);
  return previous;
}

std::intptr_t SendMessage(HWND control, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (control == nullptr) return message >= CB_ADDSTRING && message <= CB_SETITEMDATA ? CB_ERR : 0;
  auto& entries = control->entries;
  // wparam is unsigned, so an index of -1 becomes a huge number and is out of range; CB_SETCURSEL
  // with -1 thus clears the selection.
  const bool in_range = wparam < entries.size();
  switch (message) {
    case CB_ADDSTRING:
      // lparam carries a pointer to the text, which is copied into the entry. The result is the
      // new entry's index: 2 for the third string.
      entries.push_back({lparam != 0 ? reinterpret_cast<const char*>(lparam) : "", 0});
      return static_cast<std::intptr_t>(entries.size() - 1);
    case CB_GETCOUNT:
      return static_cast<std::intptr_t>(entries.size());
    case CB_GETCURSEL:
      return control->selection;
    case CB_RESETCONTENT:
      entries.clear();
      control->selection = CB_ERR;
      ++control->refills;
      return 0;
    case CB_SETCURSEL:
      control->selection = in_range ? static_cast<int>(wparam) : CB_ERR;
      return control->selection;
    case CB_GETITEMDATA:
      return in_range ? entries[wparam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!in_range) return CB_ERR;
      entries[wparam].data = lparam;
      return 0;
    case EM_SETSEL:
      // Only a selection of the whole text is tracked; any other range clears the mark.
      control->selected_all = wparam == 0 && lparam == -1;
      return 0;
    default:
      return 0;
  }
}

std::intptr_t SendDlgItemMessage(CWnd* dialog, int id, unsigned message, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
  return SendMessage(GetDlgItem(dialog, id), message, wparam, lparam);
}

CFileDialog::CFileDialog(bool open, const char* default_extension, const char* initial_name, unsigned flags,
                         const char* filter, CWnd* parent)
    : request_{open, default_extension != nullptr ? default_extension : "",
               initial_name != nullptr ? initial_name : "", flags, filter != nullptr ? filter : ""},
      parent_(parent) {}

int CFileDialog::DoModal() {
  // The owner's hook goes first; an owner without one falls back to the process's hook.
  const mfc_lite::FileDialogHook& hook = parent_ != nullptr && parent_->FileDialogHook()
                                             ? parent_->FileDialogHook()
                                             : mfc_lite::process_file_dialog();
  std::string path;
  // A cancel returns before path_ is set, so GetPathName keeps its earlier value.
  if (!hook || !hook(request_, path)) return IDCANCEL;
  path_ = CString(path);
  return IDOK;
}
