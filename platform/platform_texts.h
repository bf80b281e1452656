// The texts of the platform's own boxes, as GBK (code page 936) bytes with
// their glyphs in comments, and the one way their figures are filled in.
// Portable on purpose (no Windows header): the end-to-end rig and the skin
// probes read them from here rather than keeping copies.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantrelle::texts {

using namespace std::string_view_literals;

inline constexpr std::string_view kInfoTitle = "\xD0\xC5\xCF\xA2\xA3\xBA"sv;  // 信息：
inline constexpr std::string_view kErrorTitle = "\xB4\xED\xCE\xF3"sv;         // 错误
// The fatal error box: the heading, then "错误代码：%d" when there is a code,
// then "错误信息：" and the message when there is one.
inline constexpr std::string_view kErrorHeading = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n"sv;  // 运行时出错!
inline constexpr std::string_view kErrorCodeLine = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA%d\r\n\r\n"sv;  // 错误代码：%d
inline constexpr std::string_view kErrorMessageLine = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA%s\r\n"sv;  // 错误信息：%s
// 分配 %d 字节内存失败!
inline constexpr std::string_view kAllocationFailed =
    "\xB7\xD6\xC5\xE4 %d \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!"sv;

// `format` with each "%d" or "%s" replaced, in order, by the next of
// `values`; a marker without a value is left as it stands.
inline std::string FillIn(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's') &&
        next != values.end()) {
      text += *next++;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

// The whole text of the fatal error box for `message` and `code` (0: none).
inline std::string FatalErrorText(std::string_view message, long long code) {
  std::string text(kErrorHeading);
  if (code != 0) text += FillIn(kErrorCodeLine, {std::to_string(code)});
  if (!message.empty()) text += FillIn(kErrorMessageLine, {message});
  return text;
}

}  // namespace vantrelle::texts
