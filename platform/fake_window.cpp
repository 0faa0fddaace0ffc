/*
 * Simulates windows, timers, menus, DDE and a few controls in memory, with nearly all state in one
 * Layer object. Handles are addresses of objects the layer owns, and the window calls look a
 * handle up before using it, so an unknown one gives null, 0 or FALSE. A message goes from
 * SendWindowMessage to the procedure in the window's record, and for a CHandleWnd on through
 * ObjectProcedure to the object's WindowProc, so a replaced procedure sees it first. Time stands
 * still except in AdvanceClock, which fires due timers inside the call. Tests drive all this
 * through the fake_window functions and call Reset between runs.
 */
#include "platform/fake_window.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/fake_resource.h"

namespace {

struct WindowRecord {
  // Owns the object whose address is the map key, so erasing the record also frees the handle.
  std::unique_ptr<ControlState> handle;
  WNDPROC procedure = nullptr;
  DWORD process_id = 0;
  bool visible = true;
  bool top_level = false;
  HWND owner = nullptr;
  RECT rect;
  // Set only by the CHandleWnd constructor; a window from CreateWindowRecord has none and relies
  // on its own procedure.
  CHandleWnd* object = nullptr;
  HWND parent = nullptr;
  std::intptr_t id = 0;
  std::uint64_t sequence = 0;  // creation order, for the first child
  bool dialog_ended = false;
  std::intptr_t dialog_result = 0;
};

// The due time is an absolute clock value, moved on by one period at each firing. The sequence
// number settles which of two timers due together goes first.
struct Timer {
  HWND window;
  std::uintptr_t id;
  UINT period;
  DWORD due;
  TIMERPROC procedure;
  std::uint64_t sequence;
};

// Stopping a server only clears the running flag, so its commands can still be read until Reset.
struct DdeServer {
  std::string topic;
  bool running = false;
  std::vector<std::string> commands;
};

}  // namespace

// Lives until DdeFreeStringHandle; DdeUninitialize does not release it, so DdeStringHandleCount
// still shows strings that were not freed.
struct FakeDdeString {
  std::string text;
};
// Keeps the service by name rather than by pointer, so the server entry is looked up again for
// each command.
struct FakeDdeConversation {
  DWORD instance;
  std::string service;
};
// A top-level item has TVI_ROOT as its parent, which lets GetRootItem use the ordinary child
// search.
struct FakeTreeItem {
  std::string text;
  HTREEITEM parent = nullptr;
  UINT state = 0;
  bool expanded = false;
};

namespace {

struct Layer {
  // Map entries stay in place while other windows come and go, so a WindowRecord pointer holds
  // until its own window is erased.
  std::map<HWND, WindowRecord> windows;
  std::vector<HWND> top_level;
  std::vector<Timer> timers;
  // Gives identifiers to timers without a window; a window's timers keep the caller's.
  std::uintptr_t next_timer_id = 1;
  std::uint64_t timer_sequence = 0;
  std::uint64_t window_sequence = 0;
  DWORD now = 0;
  bool fail_next_timer = false;
  POINT cursor;
  std::size_t beeps = 0;
  std::vector<std::unique_ptr<FakeResource>> resources;
  fake_window::ResourceCounts counts;
  std::map<std::string, DdeServer> servers;
  DWORD dde_instance = 0;
  DWORD next_dde_instance = 1;
  PFNCALLBACK dde_callback = nullptr;
  std::vector<std::unique_ptr<FakeDdeString>> strings;
  std::vector<std::unique_ptr<FakeDdeConversation>> conversations;
};

Layer& layer() {
  static Layer* instance = new Layer;  // outlives every static object that uses it
  return *instance;
}

// Uses find, not the index operator, so asking about a dead handle does not create a record for
// it.
WindowRecord* Record(HWND window) {
  auto found = layer().windows.find(window);
  return found != layer().windows.end() ? &found->second : nullptr;
}

thread_local MSG current_message;

HWND NewHandle(WNDPROC procedure) {
  auto handle = std::make_unique<ControlState>();
  // The address is taken before the move, which leaves the local pointer empty.
  HWND key = handle.get();
  WindowRecord& record = layer().windows[key];
  record.handle = std::move(handle);
  record.procedure = procedure;
  record.sequence = layer().window_sequence++;
  return key;
}

// The procedure of every CHandleWnd: it hands the message to the object.
LRESULT ObjectProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowRecord* record = Record(window);
  if (record == nullptr || record->object == nullptr) return 0;
  return record->object->WindowProc(message, wparam, lparam);
}

// Compares addresses only, so a conversation that has already ended can be asked about without
// reading it.
bool LiveConversation(HCONV conversation) {
  for (const auto& c : layer().conversations)
    if (c.get() == conversation) return true;
  return false;
}

void EndConversation(HCONV conversation, bool notify) {
  auto& list = layer().conversations;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == conversation; });
  if (found == list.end()) return;
  // The conversation leaves the list before the callback runs, so the callback already finds it
  // dead, yet this pointer keeps the object alive for the callback's argument. Erasing it directly
  // would free it too early.
  std::unique_ptr<FakeDdeConversation> ended = std::move(*found);
  list.erase(found);
  if (notify && layer().dde_callback != nullptr && layer().dde_instance == ended->instance)
    layer().dde_callback(XTYP_DISCONNECT, 0, ended.get(), nullptr, nullptr, nullptr, 0, 0);
}

void EndServerConversations(const std::string& service) {
  // Collected first, because EndConversation erases from the list being walked. If a callback ends
  // another conversation of the service, its later turn finds nothing and does nothing.
  std::vector<HCONV> ending;
  for (const auto& c : layer().conversations)
    if (c->service == service) ending.push_back(c.get());
  for (HCONV c : ending) EndConversation(c, true);
}

}  // namespace

// ---------------------------------------------------------------- window procedures

MSG* AfxGetCurrentMessage() { return &current_message; }

// Returns the previous value, so a caller that replaces the procedure can pass messages on to the
// old one with CallWindowProcA. The 0 for an unknown window or index looks the same as a stored 0.
std::intptr_t SetWindowLongA(HWND window, int index, std::intptr_t value) {
  WindowRecord* record = Record(window);
  if (record != nullptr && index == GWL_ID) {
    std::intptr_t old = record->id;
    record->id = value;
    return old;
  }
  if (record == nullptr || index != GWL_WNDPROC) return 0;
  auto old = reinterpret_cast<std::intptr_t>(record->procedure);
  record->procedure = reinterpret_cast<WNDPROC>(value);
  return old;
}

std::intptr_t GetWindowLongA(HWND window, int index) {
  WindowRecord* record = Record(window);
  if (record != nullptr && index == GWL_ID) return record->id;
  if (record == nullptr || index != GWL_WNDPROC) return 0;
  return reinterpret_cast<std::intptr_t>(record->procedure);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure != nullptr ? procedure(window, message, wparam, lparam) : 0;
}

LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return 0;
  // Nothing of the record is read after this call, so the procedure may destroy its own window.
  return CallWindowProcA(record->procedure, window, message, wparam, lparam);
}

// ---------------------------------------------------------------- top-level windows

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lparam) {
  // Walks a copy, since the callback may create or destroy windows and so change the list. A
  // window destroyed on the way is still passed to the callback.
  std::vector<HWND> snapshot = layer().top_level;
  for (HWND window : snapshot)
    if (!procedure(window, lparam)) return FALSE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id) {
  WindowRecord* record = Record(window);
  if (process_id != nullptr) *process_id = record != nullptr ? record->process_id : 0;
  // Every live window reports thread 1; 0 marks an unknown window, for which the process is also
  // set to 0.
  return record != nullptr ? 1 : 0;
}

BOOL IsWindowVisible(HWND window) {
  WindowRecord* record = Record(window);
  return record != nullptr && record->visible;
}

namespace {
// The children of a window in the order they were made.
std::vector<HWND> Children(HWND window) {
  std::vector<std::pair<std::uint64_t, HWND>> found;
  for (const auto& [handle, record] : layer().windows)
    if (record.parent == window) found.emplace_back(record.sequence, handle);
  // The map is ordered by address, which says nothing about age, so the children are sorted by
  // creation number. The numbers are unique, so the handles never decide the order.
  std::sort(found.begin(), found.end());
  std::vector<HWND> children;
  for (const auto& f : found) children.push_back(f.second);
  return children;
}
}  // namespace

HWND GetWindow(HWND window, UINT command) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return nullptr;
  if (command == GW_OWNER) return record->owner;
  if (command == GW_CHILD) {
    // Only windows given this parent through SetParent count; an owner does not make a window a
    // child.
    std::vector<HWND> children = Children(window);
    return children.empty() ? nullptr : children.front();
  }
  return nullptr;
}

HWND GetParent(HWND window) {
  WindowRecord* record = Record(window);
  return record != nullptr ? record->parent : nullptr;
}

HWND SetParent(HWND window, HWND parent) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return nullptr;
  HWND old = record->parent;
  record->parent = parent;
  return old;
}

HWND GetDlgItem(HWND parent, int id) {
  // Needed because a null parent would otherwise match every window that has no parent.
  if (Record(parent) == nullptr) return nullptr;
  // Searches direct children only, and the oldest one wins when two share an identifier.
  for (HWND child : Children(parent))
    if (Record(child)->id == id) return child;
  return nullptr;
}

BOOL IsWindow(HWND window) { return Record(window) != nullptr; }

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return FALSE;
  // The answer is the visibility before the call, not whether the call worked; an unknown window
  // also gives FALSE.
  BOOL was_visible = record->visible;
  record->visible = command != SW_HIDE;
  return was_visible;
}

// Only notes the result for DialogEnded to read; the window stays alive and no message is sent.
BOOL EndDialog(HWND dialog, std::intptr_t result) {
  WindowRecord* record = Record(dialog);
  if (record == nullptr) return FALSE;
  record->dialog_ended = true;
  record->dialog_result = result;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return FALSE;
  // Stored as edges, not as a size: x 10 and width 100 give a right edge of 110. No size or move
  // message is sent.
  record->rect = RECT{x, y, x + width, y + height};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return FALSE;
  *rect = record->rect;
  return TRUE;
}

// There is no frame, so the client area is the full size moved to the origin: 10, 20, 110, 70
// becomes 0, 0, 100, 50.
BOOL GetClientRect(HWND window, RECT* rect) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return FALSE;
  *rect = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WindowRecord* record = Record(window);
  if (record == nullptr) return FALSE;
  // Only the window's own corner is subtracted, not its parents', so the stored rectangle is taken
  // as screen coordinates. With a corner at 10, 20 the point 15, 25 becomes 5, 5.
  point->x -= record->rect.left;
  point->y -= record->rect.top;
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  *point = layer().cursor;
  return TRUE;
}

BOOL UpdateWindow(HWND window) { return Record(window) != nullptr; }

void MessageBeep(UINT) { ++layer().beeps; }

// ---------------------------------------------------------------- timers

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT period, TIMERPROC procedure) {
  Layer& l = layer();
  // A timer without a window needs a procedure, as there is nobody to send WM_TIMER to; one with a
  // window needs that window alive. This comes before the ordered failure, so a refused call does
  // not use the order up.
  if (window == nullptr ? procedure == nullptr : Record(window) == nullptr) return 0;
  if (l.fail_next_timer) {
    l.fail_next_timer = false;
    return 0;
  }
  auto same = [&](const Timer& t) { return t.window == window && t.id == id; };
  if (window != nullptr) {
    // A window timer of the same identifier is replaced.
    std::erase_if(l.timers, same);
  } else if (id == 0 || std::none_of(l.timers.begin(), l.timers.end(), same)) {
    // The caller must keep the returned identifier, since KillTimer needs it together with the
    // null window.
    id = l.next_timer_id++;
  }
  // A period of 0 becomes 1; with 0 the due time would never move and AdvanceClock would loop
  // forever.
  const UINT every = std::max(period, 1u);
  l.timers.push_back(Timer{window, id, every, l.now + every, procedure, l.timer_sequence++});
  return id;
}

BOOL KillTimer(HWND window, std::uintptr_t id) {
  auto& timers = layer().timers;
  auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (found == timers.end()) return FALSE;
  timers.erase(found);
  return TRUE;
}

// ---------------------------------------------------------------- menus and resources

namespace fake_window::detail {
FakeResource* NewResource(bool menu) {
  Layer& l = layer();
  // Each record is allocated on its own, so the handle stays valid when the vector grows.
  l.resources.push_back(std::make_unique<FakeResource>(FakeResource{menu, {}, {}}));
  ++(menu ? l.counts.menus_alive : l.counts.accelerators_alive);
  return l.resources.back().get();
}

bool ReleaseResource(FakeResource* handle, bool menu) {
  Layer& l = layer();
  // The kind must match as well as the address, so a menu handle given to FreeResource is refused
  // and the counts stay right.
  auto found = std::find_if(l.resources.begin(), l.resources.end(),
                            [&](const auto& r) { return r.get() == handle && r->menu == menu; });
  if (found == l.resources.end()) return false;
  // Taken out of the list before the drop-downs are released: the nested calls erase from the same
  // vector and would invalidate the iterator, while the items must stay readable. A menu with two
  // live, plain drop-downs lowers menus_alive by 3.
  std::unique_ptr<FakeResource> released = std::move(*found);
  l.resources.erase(found);
  // A menu takes its drop-downs with it.
  if (menu)
    for (const FakeMenuItem& item : released->items)
      if (item.submenu != nullptr) ReleaseResource(item.submenu, true);
  if (menu) {
    --l.counts.menus_alive;
    ++l.counts.menus_destroyed;
  } else {
    --l.counts.accelerators_alive;
    ++l.counts.accelerators_freed;
  }
  return true;
}
}  // namespace fake_window::detail

// The resource identifier is ignored; each call gives a new, empty menu.
HMENU LoadMenuA(UINT) { return fake_window::detail::NewResource(true); }
HACCEL LoadAcceleratorsA(UINT) { return fake_window::detail::NewResource(false); }
BOOL DestroyMenu(HMENU menu) { return fake_window::detail::ReleaseResource(menu, true); }
BOOL FreeResource(HACCEL table) { return fake_window::detail::ReleaseResource(table, false); }

// ---------------------------------------------------------------- DDE

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD, DWORD) {
  Layer& l = layer();
  if (l.dde_instance != 0) return 0x4006;  // one instance per process is all this layer keeps
  l.dde_instance = l.next_dde_instance++;
  l.dde_callback = callback;
  *instance = l.dde_instance;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
  Layer& l = layer();
  if (instance == 0 || instance != l.dde_instance) return FALSE;
  // The conversations go without an XTYP_DISCONNECT callback, because the client itself is closing
  // down.
  std::erase_if(l.conversations, [&](const auto& c) { return c->instance == instance; });
  l.dde_instance = 0;
  l.dde_callback = nullptr;
  return TRUE;
}

HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int) {
  Layer& l = layer();
  if (instance == 0 || instance != l.dde_instance || text == nullptr) return nullptr;
  // Equal texts still get separate handles, so each call needs its own DdeFreeStringHandle.
  l.strings.push_back(std::make_unique<FakeDdeString>(FakeDdeString{text}));
  return l.strings.back().get();
}

BOOL DdeFreeStringHandle(DWORD, HSZ handle) {
  auto& strings = layer().strings;
  auto found = std::find_if(strings.begin(), strings.end(), [&](const auto& s) { return s.get() == handle; });
  if (found == strings.end()) return FALSE;
  strings.erase(found);
  return TRUE;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void*) {
  Layer& l = layer();
  if (instance == 0 || instance != l.dde_instance || service == nullptr || topic == nullptr) return nullptr;
  auto server = l.servers.find(service->text);
  // A connection needs a server that was started, is still running and has exactly this topic;
  // otherwise the result is null.
  if (server == l.servers.end() || !server->second.running || server->second.topic != topic->text) return nullptr;
  l.conversations.push_back(std::make_unique<FakeDdeConversation>(FakeDdeConversation{instance, service->text}));
  return l.conversations.back().get();
}

BOOL DdeDisconnect(HCONV conversation) {
  if (!LiveConversation(conversation)) return FALSE;
  // No callback here: the client hears of a disconnect only when the server's side ends the
  // conversation.
  EndConversation(conversation, false);
  return TRUE;
}

HDDEDATA DdeClientTransaction(const unsigned char* data, DWORD length, HCONV conversation, HSZ, UINT, UINT type,
                              DWORD, DWORD*) {
  if (type != XTYP_EXECUTE || !LiveConversation(conversation) || data == nullptr || length == 0) return nullptr;
  // The index operator makes a new entry if Reset removed the servers while this conversation was
  // still open.
  DdeServer& server = layer().servers[conversation->service];
  // The command is sent with its terminating zero; the server keeps the text.
  server.commands.emplace_back(reinterpret_cast<const char*>(data), length - 1);
  // Merely a non-null mark of success; it points at no data and must not be read through.
  return reinterpret_cast<HDDEDATA>(1);
}

// ---------------------------------------------------------------- windows with a class

CHandleWnd::CHandleWnd() : m_hWnd(NewHandle(ObjectProcedure)) { Record(m_hWnd)->object = this; }

// When this runs the derived part is already gone, so WM_NCDESTROY reaches only the base
// WindowProc. A derived class that must handle it has to call DestroyWindow earlier; the call here
// then does nothing.
CHandleWnd::~CHandleWnd() { DestroyWindow(); }

void CHandleWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return;
  HWND window = m_hWnd;
  // Sent while the record and m_hWnd are still valid, as DefWindowProc reads the text through the
  // handle. Erasing the record afterwards frees the handle, and clearing m_hWnd makes a second
  // call harmless.
  SendWindowMessage(window, WM_NCDESTROY);
  std::erase_if(layer().timers, [&](const Timer& t) { return t.window == window; });
  layer().windows.erase(window);
  m_hWnd = nullptr;
}

LRESULT CHandleWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProc(message, wparam, lparam);
}

LRESULT CHandleWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  std::string& text = m_hWnd->text;
  if (message == WM_SETTEXT) {
    text = lparam != 0 ? reinterpret_cast<const char*>(lparam) : "";
    return TRUE;
  }
  if (message == WM_CHAR) {
    // Code 8 is backspace and removes the last character, if there is one; codes 32 to 255 are
    // appended and other control codes are ignored. So a, b, 8 leaves "a".
    if (wparam == 8) {
      if (!text.empty()) text.pop_back();
    } else if (wparam >= 32 && wparam < 256) {
      text += static_cast<char>(wparam);
    }
  }
  return 0;
}

BOOL CHandleWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CHandleWnd::SetWindowText(const char* text) {
  // Goes through the window procedure, so a replaced procedure or an overriding WindowProc can see
  // the change; GetWindowText reads the stored text directly.
  SendWindowMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CHandleWnd::GetWindowText(CString& text) const { text = CString(m_hWnd->text); }

void CEdit::SetSel(int start, int end, BOOL) {
  // Kept as given, without limits, because the text may change before ReplaceSel uses the range.
  sel_start_ = start;
  sel_end_ = end;
  m_hWnd->selected_all = start == 0 && end == -1;
}

void CEdit::ReplaceSel(const char* text, BOOL) {
  std::string& content = m_hWnd->text;
  const std::size_t size = content.size();
  // A negative position means the end of the text and one past the end is cut to it, so 0 and -1
  // cover everything. With "hello", range 1 to 3 and replacement "X", the text becomes "hXlo" and
  // both ends of the selection move to 2.
  std::size_t start = sel_start_ < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(sel_start_), size);
  std::size_t end = sel_end_ < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(sel_end_), size);
  // A selection may be given backwards, but the length passed to replace must not wrap below zero.
  if (end < start) std::swap(start, end);
  const std::string replacement = text != nullptr ? text : "";
  content.replace(start, end - start, replacement);
  sel_start_ = sel_end_ = static_cast<int>(start + replacement.size());
  m_hWnd->selected_all = false;
}

// ---------------------------------------------------------------- tree control

namespace {
constexpr LONG kRowHeight = 16;
constexpr LONG kStateIconWidth = 16;
}  // namespace

// The tree owns its items through raw pointers, so an HTREEITEM is invalid once the control is
// gone.
CTreeCtrl::~CTreeCtrl() {
  for (FakeTreeItem* item : items_) delete item;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent) {
  // Items are kept in insertion order across all levels, and that order is also the order of
  // siblings.
  items_.push_back(new FakeTreeItem{text != nullptr ? text : "", parent});
  return items_.back();
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetChildItem(TVI_ROOT); }

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item != nullptr ? item->parent : nullptr; }

// The first item in insertion order with this parent is its first child, so each lookup scans the
// whole list.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  for (FakeTreeItem* candidate : items_)
    if (candidate->parent == item) return candidate;
  return nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (item == nullptr) return nullptr;
  // The item must belong to this tree, since the search steps on from its place in the list.
  auto at = std::find(items_.begin(), items_.end(), item);
  for (++at; at != items_.end(); ++at)
    if ((*at)->parent == item->parent) return *at;
  return nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  selected_ = item;
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const { return item != nullptr ? item->state & mask : 0; }

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  if (item == nullptr) return FALSE;
  // Only bits in the mask change: state 3 with new bits 4 and mask 6 becomes 5, as bit 1 lies
  // outside the mask.
  item->state = (item->state & ~mask) | (state & mask);
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL) const {
  // Rows in pre-order: an item's row follows its parent's and its earlier
  // siblings' subtrees.
  LONG row = 0;
  bool found = false;
  // The lambda receives itself as an argument because it cannot name itself to recurse. The shared
  // found flag stops the loops at every level once the item turns up.
  auto walk = [&](auto&& self, HTREEITEM parent) -> void {
    for (HTREEITEM child = GetChildItem(parent); child != nullptr && !found; child = GetNextSiblingItem(child)) {
      if (child == item) {
        found = true;
        return;
      }
      // Counts the child's own row before its subtree, whether or not it is expanded. If A has
      // children B and C and is followed by D, D is row 3 and its top edge is 48.
      ++row;
      self(self, child);
    }
  };
  walk(walk, TVI_ROOT);
  if (!found) return FALSE;
  *rect = RECT{0, row * kRowHeight, 200, (row + 1) * kRowHeight};
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (item == nullptr) return FALSE;
  // Any code other than TVE_EXPAND collapses the item.
  item->expanded = code == TVE_EXPAND;
  return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM item) const { return item != nullptr && item->expanded; }

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
  for (FakeTreeItem* item : items_) {
    RECT rect;
    // Rows do not overlap, so at most one item matches. The point 20, 50 falls in row 3, from 48
    // to 64, and lies right of the 16 wide icon, so it is on the label.
    if (GetItemRect(item, &rect, FALSE) && PtInRect(&rect, point)) {
      if (flags != nullptr) *flags = point.x < kStateIconWidth ? TVHT_ONITEMSTATEICON : TVHT_ONITEMLABEL;
      return item;
    }
  }
  if (flags != nullptr) *flags = TVHT_NOWHERE;
  return nullptr;
}

void CTreeCtrl::InvalidateRect(const RECT* rect, BOOL) {
  // A null rectangle, meaning the whole control, is not recorded.
  if (rect != nullptr) invalidated_.push_back(*rect);
}

// ---------------------------------------------------------------- application objects

namespace {
// A local static is built on first use, so a global CWinApp can register itself whatever the order
// in which static objects are constructed.
std::vector<CWinApp*>& applications() {
  static std::vector<CWinApp*> list;
  return list;
}
}  // namespace

CWinApp::CWinApp() { applications().push_back(this); }
CWinApp::~CWinApp() { std::erase(applications(), this); }
// The newest living application is the current one; when it is destroyed the one before it takes
// over again.
CWinApp* AfxGetApp() { return applications().empty() ? nullptr : applications().back(); }
CWinThread* AfxGetThread() { return AfxGetApp(); }

CMultiDocTemplate::CMultiDocTemplate(UINT resource_id)
    : m_nIDResource(resource_id), m_hMenuShared(LoadMenuA(resource_id)), m_hAccelTable(LoadAcceleratorsA(resource_id)) {}

// Each template has its own menu and table, so its destruction shows in the released counts of
// Resources.
CMultiDocTemplate::~CMultiDocTemplate() {
  if (m_hMenuShared != nullptr) DestroyMenu(m_hMenuShared);
  if (m_hAccelTable != nullptr) FreeResource(m_hAccelTable);
}

// ---------------------------------------------------------------- test driver

namespace fake_window {

HWND CreateWindowRecord(const WindowSpec& spec) {
  HWND window = NewHandle(spec.procedure);
  WindowRecord& record = *Record(window);
  record.process_id = spec.process_id;
  record.visible = spec.visible;
  record.owner = spec.owner;
  record.rect = spec.rect;
  // Listed for EnumWindows and for Reset; windows made through CHandleWnd never enter this list.
  record.top_level = true;
  layer().top_level.push_back(window);
  return window;
}

bool DialogEnded(HWND window, std::intptr_t* result) {
  WindowRecord* record = Record(window);
  // The result is left untouched while the dialog has not ended.
  if (record == nullptr || !record->dialog_ended) return false;
  if (result != nullptr) *result = record->dialog_result;
  return true;
}

void DestroyWindowRecord(HWND window) {
  if (Record(window) == nullptr) return;
  // Sent first, while the procedure can still look the window up; its timers go before the record
  // so that none fires for a dead window.
  SendWindowMessage(window, WM_NCDESTROY);
  std::erase(layer().top_level, window);
  std::erase_if(layer().timers, [&](const Timer& t) { return t.window == window; });
  layer().windows.erase(window);
}

void SetWindowRect(HWND window, const RECT& rect) {
  if (WindowRecord* record = Record(window)) record->rect = rect;
}

const std::vector<HWND>& Windows() { return layer().top_level; }

void AdvanceClock(DWORD milliseconds) {
  Layer& l = layer();
  DWORD end = l.now + milliseconds;
  // The search starts afresh after each firing, so a timer started by a callback also fires in
  // this call if it falls due by the end. With period 10 started at 0, an advance of 35 fires at
  // 10, 20 and 30 and leaves it due at 40.
  for (;;) {
    // The earliest due timer fires next; equal due times go in start order.
    auto next = l.timers.end();
    for (auto t = l.timers.begin(); t != l.timers.end(); ++t)
      if (t->due <= end && (next == l.timers.end() || t->due < next->due ||
                            (t->due == next->due && t->sequence < next->sequence)))
        next = t;
    if (next == l.timers.end()) break;
    // The clock stands at the timer's own due time during the call, so Now and new timers count
    // from there and not from the end.
    l.now = next->due;
    next->due += next->period;
    // Copied out because a change to the timer list during the call can invalidate the iterator.
    std::uintptr_t id = next->id;
    HWND window = next->window;
    TIMERPROC procedure = next->procedure;
    // Either may start or kill timers.
    if (procedure != nullptr)
      procedure(window, WM_TIMER, id, l.now);
    else
      SendWindowMessage(window, WM_TIMER, id, 0);
  }
  l.now = end;
}

DWORD Now() { return layer().now; }
void FailNextTimer() { layer().fail_next_timer = true; }
std::size_t RunningTimerCount() { return layer().timers.size(); }

int PumpIdle() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 0;
  int count = 0;
  // OnIdle gets 0, 1, 2 and so on until it answers false, and that last call counts too: true,
  // true, false returns 3. A handler that never answers false never lets this return.
  while (app->OnIdle(count++)) {
  }
  return count;
}

void SetCursorPos(LONG x, LONG y) { layer().cursor = POINT{x, y}; }
std::size_t BeepCount() { return layer().beeps; }

const ResourceCounts& Resources() { return layer().counts; }
bool IsLiveResource(FakeResource* handle) {
  for (const auto& r : layer().resources)
    if (r.get() == handle) return true;
  return false;
}

void StartDdeServer(const std::string& service, const std::string& topic) {
  // Starting a known service again changes its topic but keeps the commands it has received.
  DdeServer& server = layer().servers[service];
  server.topic = topic;
  server.running = true;
}

void StopDdeServer(const std::string& service) {
  EndServerConversations(service);
  layer().servers[service].running = false;
}

void DisconnectDdeServer(const std::string& service) { EndServerConversations(service); }

// Asking for an unknown service adds an empty entry that is not running. The reference holds until
// Reset clears the servers.
const std::vector<std::string>& DdeCommands(const std::string& service) { return layer().servers[service].commands; }
bool DdeInitialized() { return layer().dde_instance != 0; }
std::size_t DdeStringHandleCount() { return layer().strings.size(); }

void Reset() {
  Layer& l = layer();
  // Walks a copy because each destruction erases from the list. Windows of CHandleWnd objects
  // stay, as the objects own them, but their timers are cleared below.
  for (HWND window : std::vector<HWND>(l.top_level)) DestroyWindowRecord(window);
  l.timers.clear();
  l.now = 0;
  l.fail_next_timer = false;
  l.cursor = POINT{};
  l.beeps = 0;
  l.servers.clear();
}

}  // namespace fake_window
