// Controls, views, dialogs and frames of the fake window layer: a list
// control with a count per page that a test sets, a list box that measures
// in the fixed-width font of fake_dc.h, a list view, an MDI child frame
// that owns its view, a document, a modal dialog answered by a script, and
// the frame of an Explorer-style file dialog with a scripted selection.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_dc.h"
#include "platform/fake_window.h"

enum : UINT {
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_NOTIFY = 0x004E,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,
};
enum : UINT {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_VERT = 1,
  SC_VSCROLL = 0xF070,
};
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

struct CREATESTRUCT {
  DWORD style = 0;
  HWND hwndParent = nullptr;
};

// The header of a WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  int code = 0;
};

// ---------------------------------------------------------------- list control

enum : UINT {
  LVS_REPORT = 0x0001,
  LVS_SINGLESEL = 0x0004,
  LVS_NOSORTHEADER = 0x8000,
  LVCFMT_LEFT = 0,
  LVIS_FOCUSED = 0x0001,
  LVIS_SELECTED = 0x0002,
  LVM_GETITEMCOUNT = 0x1004,
  LVM_SETITEMSTATE = 0x102B,
};

struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
};

class CListCtrl : public CHandleWnd {
 public:
  int GetCountPerPage() const { return count_per_page_; }
  // The width of the text in the control's font.
  int GetStringWidth(const char* text) const;
  int InsertColumn(int column, const char* heading, int format, int width, int sub_item);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int InsertItem(int index, const char* text);
  BOOL DeleteItem(int index);
  int GetItemCount() const { return static_cast<int>(rows_.size()); }
  // FALSE for a row or a sub-item (column) that does not exist.
  BOOL SetItemText(int index, int sub_item, const char* text);
  CString GetItemText(int index, int sub_item) const;
  BOOL SetItemData(int index, std::uintptr_t data);
  std::uintptr_t GetItemData(int index) const;
  // Index -1 sets the state of every row.
  BOOL SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const;

  // The vertical scroll bar.
  void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
  void SetScrollPos(int bar, int position, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* minimum, int* maximum) const;
  int GetScrollPos(int bar) const { return scroll_pos_; }

  DWORD Style() const { return style_; }

  // LVM_GETITEMCOUNT and LVM_SETITEMSTATE reach the control as messages too.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Test driver: the number of rows that fit, as a resize would change it.
  // A new control takes the count of SetNewCountPerPage.
  void SetCountPerPage(int count) { count_per_page_ = count; }
  static void SetNewCountPerPage(int count);

 protected:
  DWORD style_ = 0;

 private:
  struct Row {
    std::vector<std::string> texts;
    std::uintptr_t data = 0;
    UINT state = 0;
  };
  bool ValidRow(int index) const { return index >= 0 && index < GetItemCount(); }

  int count_per_page_ = NewCountPerPage();
  static int NewCountPerPage();
  std::vector<std::string> columns_;
  std::vector<Row> rows_;
  int scroll_min_ = 0;
  int scroll_max_ = 0;
  int scroll_pos_ = 0;
};

// ---------------------------------------------------------------- documents, views and frames

class CDocument {
 public:
  CDocument() = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;
  virtual ~CDocument() = default;
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

 protected:
  BOOL m_bModified = FALSE;
};

class CMDIChildWnd;

// A report view over the list control it is.
class CListView : public CListCtrl {
 public:
  CListCtrl& GetListCtrl() { return *this; }
  virtual BOOL PreCreateWindow(CREATESTRUCT& create) { return TRUE; }
  virtual void OnInitialUpdate() {}
  // Makes the view's window a child of the frame with the identifier.
  BOOL Create(CWnd* frame, UINT id);
  CMDIChildWnd* GetParentFrame() const { return frame_; }

 private:
  friend class CMDIChildWnd;
  CMDIChildWnd* frame_ = nullptr;
};

// An MDI child frame on the heap: it owns its view, and destroying its
// window deletes both, as the framework's frames do.
class CMDIChildWnd : public CFrameWnd {
 public:
  // FALSE when the test driver ordered a failure.
  BOOL Create(const char* class_name, const char* title, DWORD style, const RECT& rect, CWnd* parent);
  // The view of the class, made a child of this frame; null on an ordered
  // failure.
  template <typename View>
  View* CreateView(UINT id) {
    if (ConsumeViewFailure()) return nullptr;
    auto view = std::make_unique<View>();
    View* made = view.get();
    if (!made->Create(this, id)) return nullptr;
    made->frame_ = this;
    view_ = std::move(view);
    return made;
  }
  // The view's OnInitialUpdate; the frame is shown when visible is set.
  void InitialUpdateFrame(CDocument* document, BOOL visible);
  // The view sees WM_DESTROY, then the view and this frame are deleted.
  void DestroyWindow();
  CListView* GetActiveView() const { return view_.get(); }
  const CString& Title() const { return title_; }

 private:
  ~CMDIChildWnd() override;
  static bool ConsumeViewFailure();
  std::unique_ptr<CListView> view_;
  CString title_;
};

// ---------------------------------------------------------------- list box

enum : UINT {
  LB_ADDSTRING = 0x0180,
  LB_INSERTSTRING = 0x0181,
  LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184,
  LB_SETCURSEL = 0x0186,
  LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A,
  LB_GETCOUNT = 0x018B,
  LB_DIR = 0x018D,
  LB_GETHORIZONTALEXTENT = 0x0193,
  LB_SETHORIZONTALEXTENT = 0x0194,
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,
  LBN_DBLCLK = 2,
  DDL_DIRECTORY = 0x0010,
};
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// The entries live in the handle's entry table. LB_DIR adds the names of
// the files that match a pattern (glob), and of the folders, in brackets,
// with DDL_DIRECTORY; it answers the index of the last one added, LB_ERR
// when none matched.
class CListBox : public CHandleWnd {
 public:
  int AddString(const char* text) { return Send(LB_ADDSTRING, 0, text); }
  int InsertString(int index, const char* text) { return Send(LB_INSERTSTRING, static_cast<WPARAM>(index), text); }
  int DeleteString(int index) { return Send(LB_DELETESTRING, static_cast<WPARAM>(index), nullptr); }
  void ResetContent() { Send(LB_RESETCONTENT, 0, nullptr); }
  int Dir(UINT attributes, const char* pattern) { return Send(LB_DIR, attributes, pattern); }
  int GetCount() const;
  int GetText(int index, CString& text) const;
  int SetCurSel(int index) { return Send(LB_SETCURSEL, static_cast<WPARAM>(index), nullptr); }
  int GetCurSel() const { return m_hWnd->selection; }
  int GetHorizontalExtent() const { return extent_; }
  void SetHorizontalExtent(int extent) { Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), nullptr); }
  // The list box's font; null for the default font.
  CFont* GetFont() const { return nullptr; }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int Send(UINT message, WPARAM wparam, const char* text) {
    return static_cast<int>(SendWindowMessage(m_hWnd, message, wparam, reinterpret_cast<LPARAM>(text)));
  }
  int extent_ = 0;
};

// ---------------------------------------------------------------- dialogs

class CDialog;

struct CDataExchange {
  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
};

// A modal dialog. DoModal needs the template to be known (AddDialogTemplate)
// and answers -1 otherwise; between OnInitDialog and the end it takes the
// scripted answers (QueueModalAnswer) in order; with none left the dialog
// is cancelled.
class CDialog : public CHandleWnd {
 public:
  explicit CDialog(const char* template_name, CWnd* parent = nullptr) : template_(template_name) {}
  virtual std::intptr_t DoModal();
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* exchange) {}
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL save = TRUE);
  void EndDialog(int result);
  // WM_COMMAND reaches OnCommand (notification code, control id).
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  virtual BOOL OnCommand(UINT code, UINT id) { return FALSE; }

 private:
  std::string template_;
  bool ended_ = false;
  int result_ = 0;
};

// Makes the control a child of the dialog with the identifier.
void DDX_Control(CDataExchange* exchange, int id, CHandleWnd& control);
// The list box's selected index to or from the value.
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);

// ---------------------------------------------------------------- file dialog frame

enum : UINT {
  CDM_GETSPEC = 0x0464,
  CDM_SETCONTROLTEXT = 0x0468,
  CDM_HIDECONTROL = 0x0469,
};

namespace fake_window {

// A test driver's dialog: what a dialog's user does, in order.
struct ModalAnswer {
  enum Kind { Ok, Cancel, DoubleClick } kind;
  int control = 0;  // DoubleClick: the list box and the entry clicked
  int index = 0;
};
void AddDialogTemplate(const std::string& name);
void QueueModalAnswer(const ModalAnswer& answer);
// The next CMDIChildWnd::Create, respectively CreateView, fails.
void FailNextFrame();
void FailNextView();

// The frame window of an open Explorer-style file dialog: OK (1), Cancel
// (2), the folder view (1121) whose first child is the list of files, and
// the file-name field (1152). It answers CDM_GETSPEC from the selection
// text with the text's size including its end, copying what fits.
class FileDialogFrame : public CHandleWnd {
 public:
  FileDialogFrame();
  // The dialog counts as open in this frame from now on.
  void Open(CFileDialog& dialog);
  void SetSelection(std::string text) { selection_ = std::move(text); }
  // The buffer sizes of the CDM_GETSPEC calls so far.
  const std::vector<WPARAM>& SpecRequests() const { return requests_; }
  CHandleWnd& Control(int id);
  CListCtrl& Files() { return files_; }
  // Takes out the file-name field, as a dialog without one has.
  void RemoveFileNameField() { name_.DestroyWindow(); }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::string selection_;
  std::vector<WPARAM> requests_;
  CHandleWnd dialog_;
  CHandleWnd ok_, cancel_, folder_;
  CListCtrl files_;
  CEdit name_;
};

}  // namespace fake_window
