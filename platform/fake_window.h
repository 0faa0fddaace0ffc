// A fake window system for the GUI library's classes, grown from the headless
// window of mfc_lite.h. There is no display, no user input, no message loop
// and no DDE here, so windows, timers, menus, tree controls, document
// templates and DDE conversations exist only as records in this layer. The
// library code calls them under their Win32 and framework names; a test
// drives the layer through the fake_window namespace (advance the clock, move
// the cursor, start a DDE server, ...) and reads back what was recorded.
//
// Window handles are records of the same type as the headless controls
// (HWND), allocated here; each carries a replaceable window procedure, a
// rectangle in screen coordinates and the top-level attributes that
// FindProcessWindow looks at. Everything runs on one thread and has no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc_lite.h"

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD = std::uint32_t;
using UINT = unsigned;

using LONG = std::int32_t;
using BYTE = std::uint8_t;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

// The font and placement records that settings are kept for.
struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
struct WINDOWPLACEMENT {
  UINT length = 0;
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
inline BOOL PtInRect(const RECT* r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

enum : unsigned {
  WM_NCDESTROY = 0x0082,
  WM_ACTIVATEAPP = 0x001C,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_LBUTTONDOWN = 0x0201,
  WM_SETTEXT = 0x000C,
  WM_TIMER = 0x0113,
};

// ---------------------------------------------------------------- window procedures

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_ID = -12;

// The thread's record of the message being handled, which framework code
// asks for (AfxGetCurrentMessage).
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
MSG* AfxGetCurrentMessage();

// Replaces the procedure (index GWL_WNDPROC) or the control identifier
// (GWL_ID) and returns the old one; other indexes answer 0.
std::intptr_t SetWindowLongA(HWND window, int index, std::intptr_t value);
std::intptr_t GetWindowLongA(HWND window, int index);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Sends a message through the window's current procedure (0 for a window
// without one).
LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

// ---------------------------------------------------------------- top-level windows

inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
enum : int { SW_HIDE = 0, SW_SHOW = 5 };
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lparam);
DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id);
BOOL IsWindowVisible(HWND window);
// The owner (GW_OWNER) or the first child made (GW_CHILD).
HWND GetWindow(HWND window, UINT command);
HWND GetParent(HWND window);
// Makes the window a child of the parent (null: of no window); the old parent.
HWND SetParent(HWND window, HWND parent);
// The first child made with the control identifier.
HWND GetDlgItem(HWND parent, int id);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Ends the modal loop of a dialog window with the result.
BOOL EndDialog(HWND dialog, std::intptr_t result);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetCursorPos(POINT* point);
BOOL UpdateWindow(HWND window);
void MessageBeep(UINT type);

// ---------------------------------------------------------------- timers

using TIMERPROC = void (*)(HWND, UINT, std::uintptr_t, DWORD);
// A thread timer (a null window, identifier 0 lets the system choose) calls
// its procedure; a window timer keeps the identifier given and sends the
// window WM_TIMER with it, or calls the procedure when one is given.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT period, TIMERPROC procedure);
BOOL KillTimer(HWND window, std::uintptr_t id);

// ---------------------------------------------------------------- menus and resources

struct FakeResource;
using HMENU = FakeResource*;
using HACCEL = FakeResource*;
HMENU LoadMenuA(UINT resource_id);
HACCEL LoadAcceleratorsA(UINT resource_id);
BOOL DestroyMenu(HMENU menu);
BOOL FreeResource(HACCEL table);

// ---------------------------------------------------------------- DDE

using HSZ = struct FakeDdeString*;
using HCONV = struct FakeDdeConversation*;
using HDDEDATA = void*;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ a, HSZ b, HDDEDATA data,
                                 std::uintptr_t data1, std::uintptr_t data2);
enum : UINT {
  APPCLASS_STANDARD = 0,
  CP_WINANSI = 1004,
  XTYP_EXECUTE = 0x4050,
  XTYP_DISCONNECT = 0x80c2,
  DMLERR_NO_ERROR = 0,
};
UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int code_page);
BOOL DdeFreeStringHandle(DWORD instance, HSZ handle);
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void* context);
BOOL DdeDisconnect(HCONV conversation);
HDDEDATA DdeClientTransaction(const unsigned char* data, DWORD length, HCONV conversation, HSZ item, UINT format,
                              UINT type, DWORD timeout, DWORD* result);

// ---------------------------------------------------------------- windows with a class

// A window of the framework with a handle in this layer: messages sent to
// the handle reach WindowProc, whose base hands them to DefWindowProc.
class CHandleWnd : public CWnd {
 public:
  CHandleWnd();
  ~CHandleWnd() override;
  HWND GetSafeHwnd() const { return m_hWnd; }
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // A message on its way to the window: TRUE when it is consumed here.
  virtual BOOL PreTranslateMessage(MSG* message);
  // The default handling: WM_SETTEXT sets the text, WM_CHAR appends a
  // printable key (backspace 8 drops the last character).
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  void DestroyWindow();

  HWND m_hWnd;
};

class CEdit : public CHandleWnd {
 public:
  void SetSel(int start, int end, BOOL no_scroll = FALSE);
  // Replaces the selection (an end of -1 reaches the end of the text).
  void ReplaceSel(const char* text, BOOL can_undo = FALSE);
  int SelStart() const { return sel_start_; }
  int SelEnd() const { return sel_end_; }

 private:
  int sel_start_ = 0;
  int sel_end_ = 0;
};

// A tree control model. Items are drawn as one row each, 16 pixels high, in
// pre-order; the first 16 pixels of a row are the state icon, the rest the
// label.
struct FakeTreeItem;
using HTREEITEM = FakeTreeItem*;
inline HTREEITEM const TVI_ROOT = nullptr;
enum : UINT {
  TVIS_STATEIMAGEMASK = 0xF000,
  TVE_COLLAPSE = 1,
  TVE_EXPAND = 2,
  TVHT_NOWHERE = 1,
  TVHT_ONITEMLABEL = 4,
  TVHT_ONITEMSTATEICON = 64,
};

class CTreeCtrl : public CHandleWnd {
 public:
  CTreeCtrl() = default;
  ~CTreeCtrl() override;
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT);
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const { return selected_; }
  BOOL SelectItem(HTREEITEM item);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL text_only) const;
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL IsExpanded(HTREEITEM item) const;
  HTREEITEM HitTest(POINT point, UINT* flags) const;
  // Rectangles invalidated since construction, in order.
  const std::vector<RECT>& Invalidated() const { return invalidated_; }
  void InvalidateRect(const RECT* rect, BOOL erase);

 private:
  std::vector<FakeTreeItem*> items_;  // in insertion order; owned
  HTREEITEM selected_ = nullptr;
  std::vector<RECT> invalidated_;
};

// ---------------------------------------------------------------- application objects

class CWinThread {
 public:
  virtual ~CWinThread() = default;
  CWnd* m_pMainWnd = nullptr;
};

// The application: the newest one constructed is the current one.
class CWinApp : public CWinThread {
 public:
  CWinApp();
  ~CWinApp() override;
  // Whether more idle time is wanted: the framework's own work is done at
  // counts 0 and 1.
  virtual BOOL OnIdle(long count) { return count < 1; }
};
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();

// A frame window: its default accelerator table is the one it holds.
class CFrameWnd : public CHandleWnd {
 public:
  HACCEL GetDefaultAccelerator() const { return m_hAccelTable; }
  HACCEL m_hAccelTable = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {};

// A document template: the base loads the menu and the accelerator table of
// its resource id and releases what it still holds when destroyed.
class CMultiDocTemplate {
 public:
  explicit CMultiDocTemplate(UINT resource_id);
  virtual ~CMultiDocTemplate();
  UINT m_nIDResource;
  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;
};

// ---------------------------------------------------------------- test driver

namespace fake_window {

// A new top-level window record.
struct WindowSpec {
  DWORD process_id = 0;
  bool visible = true;
  HWND owner = nullptr;
  RECT rect;
  WNDPROC procedure = nullptr;
};
HWND CreateWindowRecord(const WindowSpec& spec);
// Whether EndDialog ended the window's dialog, and with what result.
bool DialogEnded(HWND window, std::intptr_t* result = nullptr);
// Sends WM_NCDESTROY through the window's procedure, then drops the record.
void DestroyWindowRecord(HWND window);
void SetWindowRect(HWND window, const RECT& rect);
// Top-level windows in creation order.
const std::vector<HWND>& Windows();

// The virtual clock: advancing it calls the procedure of every thread timer
// whose period has passed, once per elapsed period, in order of due time.
void AdvanceClock(DWORD milliseconds);
DWORD Now();
// The next SetTimer call fails.
void FailNextTimer();
std::size_t RunningTimerCount();

// One idle period of the current application: OnIdle with counts 0, 1, ...
// until it wants no more idle time. The number of calls, 0 without an
// application.
int PumpIdle();

void SetCursorPos(LONG x, LONG y);
std::size_t BeepCount();

// Resource handles: how many of each kind are alive, and the loads and
// releases counted so far.
struct ResourceCounts {
  int menus_alive = 0;
  int accelerators_alive = 0;
  int menus_destroyed = 0;
  int accelerators_freed = 0;
};
const ResourceCounts& Resources();
bool IsLiveResource(FakeResource* handle);

// DDE servers of this process: a started server accepts conversations on
// its service and topic; stopping it or disconnecting it ends them (the
// client's callback sees XTYP_DISCONNECT).
void StartDdeServer(const std::string& service, const std::string& topic);
void StopDdeServer(const std::string& service);
void DisconnectDdeServer(const std::string& service);
// Commands a server received, oldest first.
const std::vector<std::string>& DdeCommands(const std::string& service);
bool DdeInitialized();
std::size_t DdeStringHandleCount();

// Drops every record (windows, timers, servers, counts); for test set-up.
void Reset();

}  // namespace fake_window
