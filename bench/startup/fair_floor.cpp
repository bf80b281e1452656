// The fair floor of the start-up benchmark: vantrelle.exe's main window as
// the program's own builder makes it from the same definitions (every
// control, place, size and font, the same class and the same message loop),
// with the system's own look: no skin library is loaded and no event runs,
// so nothing is asked of the shell at close either. What vantrelle.exe takes
// beyond this is what the skin and the shell request cost.
#include <windows.h>

#include "window_builder.h"
#include "window_definitions.h"

namespace {

void RunNoAction(vantrelle::ActionId, const vantrelle::WindowView&, vantrelle::WindowSet&) {}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vantrelle::WindowSet windows(RunNoAction);
  if (windows.Open(vantrelle::MainWindow).handle == nullptr) return 1;
  windows.MarkLoopStarted();
  // The program's loop: the dialog navigation first, for the message's window.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND topLevel = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (topLevel != nullptr && windows.Contains(topLevel) && IsDialogMessageW(topLevel, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
