// fault-hook.dll: a test library that the end-to-end driver installs as a
// global WH_CBT hook. The platform loads it into the GUI processes started
// afterwards; it acts only in vantrelle.exe, and only when the environment
// the program inherited names a fault in VANTRELLE_E2E_FAULT:
//   window-not-built  refuses the creation of 编辑框2, as another program's
//                     hook may refuse a window, so MainWindow cannot be built
//   huge-label        makes 标签3 report a text length that no memory can
//                     hold, so the allocation of its text fails
#include <windows.h>

#include <cwchar>

#include "fault_hook.h"
#include "window_definitions.h"

namespace {

enum class Fault { None, WindowNotBuilt, HugeLabel };

Fault ThisProcessFault() {
  static const Fault fault = [] {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = std::wcsrchr(path, L'\\');
    if (name == nullptr || _wcsicmp(name + 1, L"vantrelle.exe") != 0) return Fault::None;
    wchar_t value[32] = {};
    GetEnvironmentVariableW(L"VANTRELLE_E2E_FAULT", value, 32);
    if (std::wcscmp(value, L"window-not-built") == 0) return Fault::WindowNotBuilt;
    if (std::wcscmp(value, L"huge-label") == 0) return Fault::HugeLabel;
    return Fault::None;
  }();
  return fault;
}

WNDPROC gLabelProc = nullptr;

LRESULT CALLBACK HugeLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(e2e::kHugeLabelLength);
  return CallWindowProcW(gLabelProc, window, message, wParam, lParam);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK FaultHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && ThisProcessFault() != Fault::None) {
    const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    const auto id = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(create.hMenu));
    if ((create.style & WS_CHILD) != 0) {
      if (ThisProcessFault() == Fault::WindowNotBuilt && id == vantrelle::id::EditBox2) return 1;
      if (ThisProcessFault() == Fault::HugeLabel && id == vantrelle::id::Label3) {
        auto window = reinterpret_cast<HWND>(wParam);
        gLabelProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HugeLabelProc)));
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
