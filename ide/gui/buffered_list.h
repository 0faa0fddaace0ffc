// A report list view that shows a window of consecutive numbered lines out
// of a range that may be far larger than the screen. It keeps one page of
// rows (count per page + 1) and asks its controller for the text of a line
// when the line comes into view; row r shows line top + r, and each row's
// item data is the line it shows, 0 for an empty row. The controller makes
// the view in an MDI child frame of its own.
#pragma once

#include <cstdint>

#include "platform/fake_controls.h"
#include "platform/fake_menu.h"

class CGmBufferedListController;

class CGmBufferedListView : public CListView {
 public:
  // Mode 0: row r shows line top + r. Mode 2: the top line is shown three
  // rows above the bottom when the range above it fills the page, else
  // the page starts at the first line. Other modes only store the range.
  void Fill(std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode);
  void UpdateScrollBar();

  BOOL PreCreateWindow(CREATESTRUCT& create) override;
  void OnInitialUpdate() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  void SetController(CGmBufferedListController* controller) { controller_ = controller; }
  std::uint32_t TopLine() const { return static_cast<std::uint32_t>(GetItemData(0)); }

 private:
  void ShowLine(int row, std::uint64_t line);
  void Scroll(UINT code, UINT position);
  void Resize();

  std::uint32_t first_ = 0;
  std::uint32_t last_ = 0;
  BOOL scroll_update_running_ = FALSE;
  BOOL filling_ = FALSE;
  BOOL initialised_ = FALSE;
  CGmBufferedListController* controller_ = nullptr;
};

class CGmBufferedListController {
 public:
  CGmBufferedListController() = default;
  CGmBufferedListController(const CGmBufferedListController&) = delete;
  CGmBufferedListController& operator=(const CGmBufferedListController&) = delete;
  // Destroys the frame and the view when they are open.
  virtual ~CGmBufferedListController();

  // FALSE when a view is open already or the frame or view cannot be made.
  // Column widths are in characters.
  virtual BOOL Open(const char* title, int columns, const char* const* headings, const int* widths,
                    std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode);
  virtual void ViewDestroyed(CGmBufferedListView* view);
  virtual BOOL IsOpen() const { return view_ != nullptr; }
  // Refills the open view; nothing when none is open.
  virtual void Show(std::uint32_t top, std::uint32_t first, std::uint32_t last, int mode);
  // The line's columns separated by tabs, or null for a line without text;
  // the text stays valid until the call returns to the view.
  virtual const char* GetLineText(std::uint32_t line) = 0;

  CGmBufferedListView* View() const { return view_; }

 private:
  CGmBufferedListView* view_ = nullptr;
};
