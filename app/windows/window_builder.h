// Builds windows from their definitions (window_definitions.h) and keeps the
// window set: the program's windows whose platform window exists. What an
// event of a window runs is the business of the handler the set is given;
// the builder knows only which ActionId each event names.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window_definitions.h"

namespace vantrelle {

struct WindowState;  // the builder's own record of a window it built
class WindowSet;

// One built window as its event's action sees it: the window and its controls.
class WindowView {
 public:
  HWND Handle() const;
  const WindowDefinition& Definition() const;
  // The control of this window with that full 32-bit id, or nullptr.
  HWND Control(std::uint32_t controlId) const;

 private:
  friend struct WindowSetAccess;
  explicit WindowView(const WindowState& state) : state_(&state) {}
  const WindowState* state_;
};

// Runs the action an event names, for the window whose event it is; it may
// open or find other windows of the same set.
using EventHandler = void (*)(ActionId action, const WindowView& window, WindowSet& windows);

// What opening a window came to.
struct OpenedWindow {
  HWND handle = nullptr;  // the shown window, or nullptr
  // When the window could not be built: what failed, a GBK text naming the
  // window and the control ("无法创建窗口“MainWindow”中的控件“编辑框2”").
  // Empty when it was built (it may still have closed during its created event).
  std::string failure;
};

// The program's open windows, and the one place that builds them. There is
// one set in the program; it registers the tearing down of its windows with
// the fatal path.
class WindowSet {
 public:
  explicit WindowSet(EventHandler handler);
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  // Builds the window hidden with all its controls, runs its created event,
  // then shows it if it still exists. Nothing is left on screen when it
  // could not be built.
  OpenedWindow Open(const WindowDefinition& window);

  // The open window of that definition, or nullptr.
  HWND Find(const WindowDefinition& window) const;

  // Whether `window` is one of the set's top-level windows.
  bool Contains(HWND window) const;
  bool Empty() const { return windows_.empty(); }

  // The loop-started flag: once it is set, the set's becoming empty posts
  // the quit request.
  void MarkLoopStarted() { loopStarted_ = true; }

  // Destroys every window of the set; the window procedure runs no event of
  // ours once the fatal path has begun (EventsStopped()).
  void DestroyAll();

 private:
  friend struct WindowSetAccess;  // the window procedure

  EventHandler handler_;
  std::vector<WindowState*> windows_;
  bool loopStarted_ = false;
};

}  // namespace vantrelle
