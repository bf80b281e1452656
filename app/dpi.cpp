// The per-monitor DPI functions are looked up at run time: user32 has them
// from Windows 10 (1607) on, shcore's GetDpiForMonitor from Windows 8.1; an
// older system gets the answers of its one system DPI instead.
#include "dpi.h"

namespace vantrelle {
namespace {

// As in windef.h, which declares them only for newer targets.
const auto kUnawareContext = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct DpiApi {
  UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
  UINT(WINAPI* dpiForSystem)() = nullptr;
  int(WINAPI* metricForDpi)(int, UINT) = nullptr;
  HANDLE(WINAPI* setThreadContext)(HANDLE) = nullptr;  // DPI_AWARENESS_CONTEXT
};

template <typename Function>
void Look(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiApi& Api() {
  static const DpiApi api = [] {
    DpiApi found;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
      Look(user32, "GetDpiForWindow", found.dpiForWindow);
      Look(user32, "GetDpiForSystem", found.dpiForSystem);
      Look(user32, "GetSystemMetricsForDpi", found.metricForDpi);
      Look(user32, "SetThreadDpiAwarenessContext", found.setThreadContext);
    }
    return found;
  }();
  return api;
}

// Windows 8.1: the monitor's effective DPI (MDT_EFFECTIVE_DPI = 0). shcore
// is loaded only there, never on the start-up path of newer systems.
int MonitorDpi(HWND window) {
  static HRESULT(WINAPI* dpiForMonitor)(HMONITOR, int, UINT*, UINT*) = [] {
    HRESULT(WINAPI* function)(HMONITOR, int, UINT*, UINT*) = nullptr;
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) Look(shcore, "GetDpiForMonitor", function);
    return function;
  }();
  UINT x = 0, y = 0;
  if (dpiForMonitor != nullptr &&
      dpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y) == S_OK && y != 0) {
    return static_cast<int>(y);
  }
  return 0;
}

}  // namespace

int ScaleForDpi(int value, int dpi) { return dpi == kDefaultDpi ? value : MulDiv(value, dpi, kDefaultDpi); }

int ScaleFontSizeForDpi(int value, int dpi) {
  return static_cast<int>(static_cast<long long>(value) * dpi / kDefaultDpi);
}

int SystemDpi() {
  if (Api().dpiForSystem != nullptr) return static_cast<int>(Api().dpiForSystem());
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

int DpiOfWindow(HWND window) {
  if (Api().dpiForWindow != nullptr) {
    const UINT dpi = Api().dpiForWindow(window);
    if (dpi != 0) return static_cast<int>(dpi);
  } else if (const int dpi = MonitorDpi(window); dpi != 0) {
    return dpi;
  }
  return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
  if (Api().metricForDpi != nullptr) return Api().metricForDpi(index, static_cast<UINT>(dpi));
  const int system = SystemDpi();
  const int metric = GetSystemMetrics(index);
  return dpi == system ? metric : MulDiv(metric, dpi, system);
}

LOGFONTW DefaultGuiFontAt96() {
  LOGFONTW description{};
  if (Api().setThreadContext != nullptr) {
    // A thread that is not DPI aware sees the system at 96 DPI, stock fonts
    // included; the program's own awareness comes back at once.
    HANDLE previous = Api().setThreadContext(kUnawareContext);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    if (previous != nullptr) Api().setThreadContext(previous);
    return description;
  }
  // Older systems make the stock font for the system DPI in a DPI-aware
  // program, as newer ones do.
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
  const int system = SystemDpi();
  if (system != kDefaultDpi) description.lfHeight = MulDiv(description.lfHeight, kDefaultDpi, system);
  return description;
}

}  // namespace vantrelle
