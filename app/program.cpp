// The program's life: start-up, the message loop and the exit steps. It
// wires the layers together: the window set runs the actions, the fatal path
// tears down what the window set and the skin registered with it.
#include <windows.h>

#include "actions.h"
#include "platform.h"
#include "skin_apply.h"
#include "window_builder.h"
#include "window_definitions.h"

namespace vantrelle {
namespace {

// Dispatches until the quit request. The dialog navigation (Tab, Shift+Tab,
// Esc) is asked first, for the top-level window the message belongs to.
int RunMessageLoop(const WindowSet& windows) {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 0;
    HWND topLevel = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (topLevel != nullptr && windows.Contains(topLevel) && IsDialogMessageW(topLevel, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int StartProgram() {
  // Paths stay UTF-16 from the module name on, so a directory named with
  // characters that GBK lacks works too. The trailing backslash makes a drive
  // root ("C:") the root and not the drive's current directory.
  const std::wstring directory = RunDirectory();
  if (!directory.empty()) SetCurrentDirectoryW((directory + L"\\").c_str());

  WindowSet windows(RunAction);
  // Built hidden; the created event (the skin) runs before it is shown. A
  // MainWindow that cannot be built ends the program with a box that says
  // what failed; one that its created event closed ends it quietly.
  const OpenedWindow main = windows.Open(MainWindow);
  if (!main.failure.empty()) ReportFatalError(main.failure, 0);

  windows.MarkLoopStarted();
  int exitCode = 0;
  if (!windows.Empty()) exitCode = RunMessageLoop(windows);
  return exitCode;
}

}  // namespace vantrelle

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int exitCode = 0;
  try {
    exitCode = vantrelle::StartProgram();
  } catch (...) {
    // A failed allocation never throws (the platform reports it with its
    // size); nothing else may leave the program unreported either.
    vantrelle::ReportFatalError({}, 0);
  }
  vantrelle::UnloadExternalLibraries();
  return exitCode;
}
