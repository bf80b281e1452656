// The texts the program's actions show or hand on, besides the captions of
// its windows (window_definitions.h), as GBK (code page 936) bytes with their
// glyphs in comments. The end-to-end rig reads them from here.
#pragma once

#include <string_view>

namespace vantrelle::texts {

using namespace std::string_view_literals;

inline constexpr std::string_view kCopied = "\xB8\xB4\xD6\xC6\xB3\xC9\xB9\xA6"sv;      // 复制成功
inline constexpr std::string_view kCopyFailed = "\xB8\xB4\xD6\xC6\xCA\xA7\xB0\xDC"sv;  // 复制失败

// A window that could not be built: 无法创建窗口“%s”, the window's name, and
// for a control that failed, 中的控件“%s” with the control's name.
inline constexpr std::string_view kWindowNotBuilt =
    "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB4\xB0\xBF\xDA\xA1\xB0%s\xA1\xB1"sv;
inline constexpr std::string_view kControlNotBuilt = "\xD6\xD0\xB5\xC4\xBF\xD8\xBC\xFE\xA1\xB0%s\xA1\xB1"sv;

// The promotional site: a bare host name under a reserved domain, so that no
// real site is named. The shell request gives it its scheme.
inline constexpr std::string_view PromoAddress = "www.vantrelle.example"sv;

}  // namespace vantrelle::texts
