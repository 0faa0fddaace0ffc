// The records behind the fake layer's menu and accelerator handles, shared by
// the files of the layer (not by its callers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake_menu.h"

struct FakeMenuItem {
  UINT id = 0;
  UINT type = 0;
  UINT state = 0;
  std::string text;
  std::uintptr_t data = 0;
  HMENU submenu = nullptr;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
};

struct FakeResource {
  bool menu;
  std::vector<FakeMenuItem> items;  // menus
  std::vector<ACCEL> entries;       // accelerator tables
};

namespace fake_window::detail {
// A new live handle of the kind, counted in Resources().
FakeResource* NewResource(bool menu);
// Releases a live handle of the kind; false for any other handle.
bool ReleaseResource(FakeResource* handle, bool menu);
}  // namespace fake_window::detail
