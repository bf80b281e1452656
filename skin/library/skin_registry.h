// The library's registry of the windows it themes: for each, its state and
// the procedure our subclass replaced, found from the window handle in a
// small open-addressing table. A lookup is a hash and a probe or two, with no
// call into the system: a window property would cost a server round trip per
// message under Wine. Everything here runs on the one thread that owns the
// themed windows.
#pragma once

#include <windows.h>

namespace vantrelle::skin {

enum class Kind : unsigned char { kTopLevel, kGroupBox, kPushButton, kRadio, kEdit, kLabel };

// Kept at one address from registration to removal, so a subclass procedure
// may hold it across a call into the procedure it replaced.
struct WindowState {
  Kind kind;
  WNDPROC replaced = nullptr;  // the procedure our subclass replaced
  bool hot = false;            // the mouse is over the control
  bool tracking = false;       // a WM_MOUSELEAVE request is pending
};

// Notes `hwnd` with a fresh state of that kind; nullptr when memory is short
// or the window is noted already.
WindowState* RegisterWindow(HWND hwnd, Kind kind);

// The state of a noted window, or nullptr.
WindowState* FindWindowState(HWND hwnd);

// Forgets `hwnd` and frees its state.
void UnregisterWindow(HWND hwnd);

// Forgets, and frees the state of, every window for which `release` returns
// true; the others stay noted.
void UnregisterWhere(bool (*release)(HWND hwnd, const WindowState& state));

// The table's slots, for a walk over every noted window: the window in a slot,
// or nullptr for an empty one. The count is read again at each step, so a walk
// stays within the table even if the table grows under it.
int RegistrySlotCount();
HWND RegisteredWindowAt(int slot);

template <class Visit>
void ForEachRegisteredWindow(Visit visit) {
  for (int slot = 0; slot < RegistrySlotCount(); ++slot) {
    if (const HWND hwnd = RegisteredWindowAt(slot)) visit(hwnd);
  }
}

}  // namespace vantrelle::skin
