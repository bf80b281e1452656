// Display scale. The window definitions hold their figures for 96 DPI
// (100 %); a window shows them at its own DPI, every figure scaled by
// ScaleForDpi. The program declares itself per-monitor DPI aware in its
// manifest, so the system never stretches it as a bitmap.
#pragma once

#include <windows.h>

namespace vantrelle {

inline constexpr int kDefaultDpi = 96;

// The smallest character height, at 96 DPI, of the captions that use the
// system's dialog font: a smaller dialog font is asked for at this height.
inline constexpr int kSmallestChineseFontHeight = -12;

// value * dpi / 96, rounded to the nearest integer with halves away from
// zero (MulDiv's rounding): 519 at 144 DPI is 779, -19 is -29.
int ScaleForDpi(int value, int dpi);

// A font height (or width) at `dpi`: value * dpi / 96 rounded toward zero, so
// the text never grows faster than the control that holds it. -11 at 144 DPI
// is -16, where ScaleForDpi would give -17 and cut captions that fit at 96.
int ScaleFontSizeForDpi(int value, int dpi);

// The DPI of the monitor a window is on. Newer systems answer per window;
// Windows 8.1 per monitor; older ones have one DPI for the whole system.
int DpiOfWindow(HWND window);

// The system DPI: what a new window gets before it is placed on a monitor.
int SystemDpi();

// GetSystemMetrics as it is at `dpi`; at the system DPI where the system
// cannot tell per DPI.
int SystemMetricForDpi(int index, int dpi);

// DEFAULT_GUI_FONT's description as it is at 96 DPI. The stock font itself
// follows the system DPI at best and never a window's own DPI, so a window at
// another scale makes its own font from this one.
LOGFONTW DefaultGuiFontAt96();

}  // namespace vantrelle
