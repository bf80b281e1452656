// The texts of the platform's own boxes and the one way their figures are
// filled in. The texts are written as characters in texts.txt beside this
// file and generated into generated/platform_texts.h as GBK (code page 936)
// bytes. Portable on purpose (no Windows header): the end-to-end rig and the
// skin probes read them from here rather than keeping copies.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "generated/platform_texts.h"

namespace vantrelle::texts {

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
