// Draws a frame's menus with the button images of its toolbars beside the
// commands they stand for. It hooks the frame's messages, turns the items
// of each drop-down into owner-drawn items just before the drop-down opens,
// measures and draws them, answers their mnemonic keys, and turns them back
// into plain strings when the menu closes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ide/gui/menu_plan.h"
#include "ide/gui/msg_hook.h"
#include "platform/fake_toolbar.h"

class GwBmpMenuMgr : public GwMsgHookDecorator {
 public:
  // The item data of every owner-drawn item the manager made.
  struct ItemRecord {
    static constexpr std::uint32_t kMagic = 0x3064696D;  // "mid0"
    std::uint32_t magic = kMagic;
    CString text;      // with its "&" and its tab part
    UINT type = 0;     // as read, with MFT_OWNERDRAW
    int image = -1;    // -1 when the command has no button
  };

  GwBmpMenuMgr() = default;
  ~GwBmpMenuMgr() override;

  // The library's one manager.
  static GwBmpMenuMgr& GetInstance();

  void Install(CFrameWnd* frame);
  // TRUE only when every toolbar loaded.
  BOOL LoadToolbars(const UINT* ids, int count);
  // FALSE when the bitmap or the toolbar is missing, or when its button
  // size differs from the first toolbar's; such a toolbar adds no images.
  BOOL LoadToolbar(UINT id);
  ItemRecord& GetItemRecord(UINT command);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  virtual void Reset();
  virtual void ReloadToolbars();
  virtual void OnInitMenuPopup(CMenu menu, UINT index, BOOL system_menu);
  virtual BOOL OnMeasureItem(MEASUREITEMSTRUCT* measure);
  virtual BOOL OnDrawItem(DRAWITEMSTRUCT* draw);
  // 0 for no match; else the position in the low word and MNC_EXECUTE (one
  // match) or MNC_SELECT (the next match after the highlighted item).
  virtual LRESULT OnMenuChar(UINT character, UINT flags, CMenu menu);
  virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);

  BOOL show_buttons = TRUE;
  BOOL automatic_accelerators = TRUE;
  BOOL use_draw_state = FALSE;
  BOOL disabled_in_colour = FALSE;

  // What the manager holds, for its users and tests.
  int ImageOf(UINT command) const;
  SIZE BitmapSize() const { return bitmap_size_; }
  SIZE ButtonSize() const { return button_size_; }
  const CImageList& Images() const { return images_; }
  const std::vector<UINT>& ToolbarIds() const { return toolbar_ids_; }
  // The accelerator entries of the indexed table: each entry's command is
  // replaced by the distance back to the previous entry of its command.
  const std::vector<ACCEL>& AcceleratorIndex() const { return accelerators_; }
  // The position in AcceleratorIndex of the command's last entry, or -1.
  int LastAccelerator(UINT command) const;
  std::size_t ConvertedMenuCount() const { return converted_.size(); }

 private:
  void IndexAccelerators(HACCEL table);
  void Convert(HMENU menu, BOOL system_menu, BOOL owner_drawn);
  ItemRecord* OwnRecord(std::uintptr_t data) const;
  CFont& MenuFont();

  CFrameWnd* frame_ = nullptr;
  std::vector<UINT> toolbar_ids_;
  CImageList images_;
  std::map<UINT, int> image_by_command_;
  std::map<UINT, int> accelerator_by_command_;
  HACCEL accelerator_table_ = nullptr;
  std::vector<ACCEL> accelerators_;
  std::vector<HMENU> converted_;  // in the order converted
  SIZE bitmap_size_;
  SIZE button_size_;
  CFont menu_font_;
  std::map<UINT, std::unique_ptr<ItemRecord>> records_;
};
