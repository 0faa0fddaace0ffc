// A small stand-in for the parts of a Windows application framework that the
// IDE plug-in and its GUI library are written against: strings and string
// lists, a file with a buffered archive, the file and archive exceptions, the
// message box and the module file name. It implements only what those
// callers use; names follow the framework so that the callers read as they
// would on the original platform.
//
// Windows and dialogs: a headless window (CWnd) holds its child controls in a
// table keyed by control id instead of drawing anything. A dialog built on it
// is driven by calls (GetDlgItem, CheckDlgButton, SendMessage with the CB_ and
// EM_ messages, ...) and inspected afterwards by the host or a test; see the
// "Headless windows" section below. A control id of 0, or an id the window
// does not hold, names no control: operations on it do nothing.
//
// File dialogs: CFileDialog::DoModal never blocks either. Its owner window's
// hook, or the process's, answers with a path or a cancel; without a hook
// every file dialog is cancelled.
//
// Message boxes: AfxMessageBox and CWnd::MessageBox never block. They record
// the text and style flags (MessageBoxLog) and pass them to the hook of the
// window or of the process, which answers; without a hook the answer is IDOK.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Types thrown to, or shared with, a host that loads the plug-in: their type
// information must be found by the host's catch clauses.
#define MFC_LITE_SHARED __attribute__((visibility("default")))

// ---------------------------------------------------------------- strings

class MFC_LITE_SHARED CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text != nullptr ? text : "") {}
  CString(const char* text, int length) : text_(text, static_cast<std::size_t>(length)) {}
  CString(std::string text) : text_(std::move(text)) {}
  CString(std::string_view text) : text_(text) {}
  CString(char c, int count) : text_(static_cast<std::size_t>(count), c) {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::string& str() { return text_; }

  char GetAt(int index) const { return text_[static_cast<std::size_t>(index)]; }
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  // Position of the first (Find) or last (ReverseFind) match, or -1.
  int Find(char c, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char c) const;
  CString& TrimLeft();
  // printf-style; the previous contents are replaced.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CString& operator+=(const CString& other) { text_ += other.text_; return *this; }
  CString& operator+=(const char* other) { text_ += other; return *this; }
  CString& operator+=(char c) { text_ += c; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + b); }
  friend CString operator+(const char* a, const CString& b) { return CString(a + b.text_); }
  friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.text_ == b; }
  friend bool operator!=(const CString& a, const CString& b) { return a.text_ != b.text_; }
  friend bool operator!=(const CString& a, const char* b) { return a.text_ != b; }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

 private:
  std::string text_;
};

// A list of strings in insertion order.
class MFC_LITE_SHARED CStringList {
 public:
  void AddTail(const CString& text) { items_.push_back(text); }
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  void RemoveAll() { items_.clear(); }
  const CString& GetHead() const { return items_.front(); }
  const CString& GetTail() const { return items_.back(); }
  std::list<CString>::const_iterator begin() const { return items_.begin(); }
  std::list<CString>::const_iterator end() const { return items_.end(); }

 private:
  std::list<CString> items_;
};

// ---------------------------------------------------------------- exceptions

class MFC_LITE_SHARED CException {
 public:
  virtual ~CException() = default;
};

class MFC_LITE_SHARED CFileException : public CException {
 public:
  enum Cause { none = 0, generic = 1, fileNotFound = 2, accessDenied = 5, diskFull = 13, endOfFile = 14 };
  CFileException(int cause, CString file_name) : m_cause(cause), m_strFileName(std::move(file_name)) {}
  int m_cause;
  CString m_strFileName;
};

class MFC_LITE_SHARED CArchiveException : public CException {
 public:
  enum Cause { none = 0, generic = 1, endOfFile = 3, badIndex = 5, badClass = 6, badSchema = 7 };
  explicit CArchiveException(int cause) : m_cause(cause) {}
  int m_cause;
};

// ---------------------------------------------------------------- files

// A binary file over the C library. Every file of the plug-in and its host is
// opened here, so this is the one place to move onto another output layer.
// A file created for writing is written under a temporary name and renamed
// onto its own name when it is closed after a complete write; a file closed
// while an exception is on its way, or after a write error, is removed.
class MFC_LITE_SHARED CFile {
 public:
  enum OpenFlags : unsigned { modeRead = 0x0000, modeWrite = 0x0001, modeCreate = 0x1000 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  ~CFile();

  // Raises CFileException when the file cannot be opened.
  void Open(const CString& path, unsigned flags);
  // Reads up to count bytes; the number read (0 at the end of the file).
  std::size_t Read(void* buffer, std::size_t count);
  // Raises CFileException (diskFull) when not every byte was written.
  void Write(const void* buffer, std::size_t count);
  // Completes the file. Raises CFileException when a created file cannot be
  // flushed or put in place; the temporary file is then removed.
  void Close();
  // Closes without raising; a file being created is removed.
  void Abort();
  bool IsOpen() const { return file_ != nullptr; }
  // Bytes between the read position and the end, or -1 when unknown.
  long long Remaining() const;
  const CString& GetFilePath() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  CString path_;
  std::string temporary_;
  bool failed_ = false;
  int uncaught_at_open_ = 0;
};

// A buffered archive over a file, loading or storing, with a buffer of
// 4096 bytes. Reading past the end raises CArchiveException(endOfFile).
class MFC_LITE_SHARED CArchive {
 public:
  enum Mode { load = 1, store = 0 };
  static constexpr std::size_t kBufferSize = 4096;

  CArchive(CFile* file, Mode mode);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // A storing archive writes out its buffer unless an exception is on its way.
  ~CArchive() noexcept(false);

  void WriteByte(unsigned char byte) {
    if (used_ == kBufferSize) Flush();
    buffer_[used_++] = byte;
  }
  unsigned char ReadByte() {
    if (next_ == used_) Fill();
    return buffer_[next_++];
  }
  void Flush();
  void Close();
  // Bytes still to be read: what the buffer holds plus what the file has left.
  long long Remaining() const;

 private:
  void Fill();

  CFile* file_;
  Mode mode_;
  bool closed_ = false;
  int uncaught_at_open_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t next_ = 0;
};

// ---------------------------------------------------------------- message boxes

enum : unsigned {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_YESNO = 0x04,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

namespace mfc_lite {

struct MessageBoxRecord {
  std::string text;
  unsigned flags;
};

// The process's answer to a message box; it sees the text and the flags.
using MessageBoxHook = std::function<int(const std::string& text, unsigned flags)>;

// What a file dialog was opened with.
struct FileDialogRequest {
  bool open;  // an open-file dialog, else a save-file dialog
  std::string default_extension;
  std::string initial_name;
  unsigned flags;
  std::string filter;
};
// Answers a file dialog: true with the chosen path, false for a cancel.
using FileDialogHook = std::function<bool(const FileDialogRequest& request, std::string& path)>;

// Replaces the process's file-dialog hook; returns the old.
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// Replaces the process's hook (an empty one answers IDOK); returns the old.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// Every message box shown since the last ClearMessageBoxLog, oldest first.
const std::vector<MessageBoxRecord>& MessageBoxLog();
void ClearMessageBoxLog();

// The full file name of the shared object or program that holds the address.
std::string ModuleFileName(const void* address);

}  // namespace mfc_lite

int AfxMessageBox(const char* text, unsigned flags = MB_OK, unsigned help_id = 0);

// ---------------------------------------------------------------- headless windows

enum : unsigned {
  CB_ADDSTRING = 0x0143,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_RESETCONTENT = 0x014B,
  CB_SETCURSEL = 0x014E,
  CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151,
  EM_SETSEL = 0x00B1,
  EM_SCROLLCARET = 0x00B7,
};
inline constexpr int CB_ERR = -1;
enum : unsigned { BST_UNCHECKED = 0, BST_CHECKED = 1 };

enum class ControlKind { Label, Group, Check, Radio, Edit, Combo, Button, List };

class CWnd;

// One control of a headless window: everything a caller can set or ask.
struct ControlState {
  CWnd* owner = nullptr;
  int id = 0;
  ControlKind kind = ControlKind::Label;
  bool enabled = true;
  unsigned checked = BST_UNCHECKED;
  std::string text;
  struct Entry {
    std::string text;
    std::intptr_t data = 0;
  };
  std::vector<Entry> entries;  // combo boxes and list boxes
  int selection = CB_ERR;
  int refills = 0;             // CB_RESETCONTENT calls
  bool selected_all = false;   // EM_SETSEL(0, -1) since the text was last set
};

// A window with child controls keyed by control id. A host builds one from a dialog template, hands it to the code under test
// and reads the controls back.
class MFC_LITE_SHARED CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd() = default;

  // Adds (or replaces) the control id; id 0 is ignored.
  void AddControl(int id, ControlKind kind, std::string text = {});
  // The control of an id, or null for id 0 and ids the window lacks.
  ControlState* Control(int id);
  const ControlState* Control(int id) const;
  // Control ids in the order they were added.
  const std::vector<int>& ControlIds() const { return order_; }
  int FocusId() const { return focus_; }
  void SetFocusId(int id) { focus_ = id; }

  // A message box owned by this window: the window's hook answers when it
  // has one, else the process's (AfxMessageBox).
  int MessageBox(const char* text, const char* caption = nullptr, unsigned flags = MB_OK);
  void SetMessageBoxHook(mfc_lite::MessageBoxHook hook) { message_box_ = std::move(hook); }
  // Answers the file dialogs this window owns (see CFileDialog).
  void SetFileDialogHook(mfc_lite::FileDialogHook hook) { file_dialog_ = std::move(hook); }
  const mfc_lite::FileDialogHook& FileDialogHook() const { return file_dialog_; }

 private:
  std::map<int, ControlState> controls_;
  std::vector<int> order_;
  int focus_ = 0;
  mfc_lite::MessageBoxHook message_box_;
  mfc_lite::FileDialogHook file_dialog_;
};

// An open-file or save-file dialog, answered by a hook (see above).
struct ControlState;

// The dialog's file-name buffer, as the caller may replace it.
struct OPENFILENAME {
  char* lpstrFile = nullptr;
  unsigned nMaxFile = 0;
  unsigned Flags = 0;
};

class MFC_LITE_SHARED CFileDialog {
 public:
  CFileDialog(bool open, const char* default_extension, const char* initial_name, unsigned flags,
              const char* filter, CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  OPENFILENAME m_ofn;
  // The dialog's own window while it is open (a child of its frame), else
  // null; the fake window layer sets it.
  ControlState* m_hWnd = nullptr;
  // IDOK with a chosen path, else IDCANCEL.
  int DoModal();
  CString GetPathName() const { return path_; }

 private:
  mfc_lite::FileDialogRequest request_;
  CWnd* parent_;
  CString path_;
};

// A child control handle, null when there is none.
using HWND = ControlState*;

// The Win32-named calls on a headless window. A null window, id 0 or a
// missing id does nothing (and answers 0, or CB_ERR for combo queries).
HWND GetDlgItem(CWnd* dialog, int id);
bool EnableWindow(HWND control, bool enable);
bool IsWindowEnabled(HWND control);
void CheckDlgButton(CWnd* dialog, int id, unsigned state);
unsigned IsDlgButtonChecked(CWnd* dialog, int id);
void SetDlgItemText(CWnd* dialog, int id, const char* text);
CString GetDlgItemText(CWnd* dialog, int id);
// A control of a headless window takes the focus in its window; any other
// handle (a window of the fake window layer) takes the process's focus,
// which GetFocus answers.
HWND SetFocus(HWND control);
HWND GetFocus();
std::intptr_t SendMessage(HWND control, unsigned message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);
std::intptr_t SendDlgItemMessage(CWnd* dialog, int id, unsigned message, std::uintptr_t wparam = 0,
                                 std::intptr_t lparam = 0);
