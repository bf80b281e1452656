// Convenient forms of the text services that only tests, fuzzers and
// benchmarks use, each written on the forms the program, the companion and
// the page call, so what they check is those.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gbk_text.h"
#include "unicode_text.h"

namespace vantrelle {

inline std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out(Utf16Length(gbk), u'\0');
  GbkToUtf16Into(gbk, out.data());
  return out;
}

inline std::u16string ConvertUtf16(Conversion conversion, std::u16string_view text) {
  std::u16string out(text);
  ConvertUtf16Into(conversion, out, out.data());
  return out;
}

// What the conversion makes of one code point; beyond the BMP, nothing.
inline char32_t ConvertCodePoint(Conversion conversion, char32_t codePoint) {
  if (codePoint >= 0x10000) return codePoint;
  char16_t unit = static_cast<char16_t>(codePoint);
  ConvertUtf16Into(conversion, std::u16string_view(&unit, 1), &unit);
  return unit;
}

// UTF-8 that may be ill-formed: each byte that starts no well-formed
// sequence is copied as it is, and the conversion goes on after it.
inline void AppendConvertedUtf8(Conversion conversion, std::string_view text, std::string& out) {
  while (true) {
    const std::optional<std::size_t> stop = AppendConvertedValidUtf8(conversion, text, out);
    if (!stop) return;
    out += text[*stop];
    text.remove_prefix(*stop + 1);
  }
}

inline std::string ConvertUtf8(Conversion conversion, std::string_view text) {
  std::string out;
  AppendConvertedUtf8(conversion, text, out);
  return out;
}

inline std::string DecorateNicknameUtf8(const NicknameStyle& style, std::string_view nickname) {
  return JoinTexts({GbkToUtf8(style.prefix), nickname, GbkToUtf8(style.suffix)});
}

inline std::u16string DecorateNicknameUtf16(const NicknameStyle& style, std::u16string_view nickname) {
  std::u16string out(DecoratedUtf16Length(style, nickname), u'\0');
  DecorateNicknameUtf16Into(style, nickname, out.data());
  return out;
}

}  // namespace vantrelle
