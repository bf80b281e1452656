// The page's entry into the text services. The page hands text over as UTF-16
// code units (what a JavaScript string holds) in a buffer that this module
// owns, and reads the result from a second one; both live as long as the page
// and only grow, so converting allocates nothing once they are big enough.
#include <cstddef>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "unicode_text.h"

namespace {

std::u16string input;
std::u16string result;

std::u16string_view Input(std::size_t length) { return std::u16string_view(input).substr(0, length); }

std::size_t Convert(vantrelle::Conversion conversion, std::size_t length) {
  const std::u16string_view text = Input(length);
  if (result.size() < text.size()) result.resize(text.size());
  vantrelle::ConvertUtf16Into(conversion, text, result.data());
  return text.size();
}

}  // namespace

extern "C" {

// Builds the conversion tables now, while the page loads, rather than at the
// user's first press of a button.
EMSCRIPTEN_KEEPALIVE void vt_prepare() {
  const char16_t probe = u'\u56FD';
  char16_t converted;
  vantrelle::ConvertUtf16Into(vantrelle::Conversion::Martian, std::u16string_view(&probe, 1), &converted);
}

// A buffer for at least `units` code units of input, valid until the next call.
EMSCRIPTEN_KEEPALIVE char16_t* vt_input(std::size_t units) {
  if (input.size() < units) input.resize(units);
  return input.data();
}

// The result of the last call below; its length is what that call returned.
EMSCRIPTEN_KEEPALIVE const char16_t* vt_result() { return result.data(); }

// The first `length` code units of the input, converted: one unit for one.
EMSCRIPTEN_KEEPALIVE std::size_t vt_martian(std::size_t length) {
  return Convert(vantrelle::Conversion::Martian, length);
}
EMSCRIPTEN_KEEPALIVE std::size_t vt_traditional(std::size_t length) {
  return Convert(vantrelle::Conversion::Traditional, length);
}

// Martian script back to plain text, one unit for one.
EMSCRIPTEN_KEEPALIVE std::size_t vt_plain(std::size_t length) {
  const std::u16string_view text = Input(length);
  if (result.size() < text.size()) result.resize(text.size());
  vantrelle::FromMartianUtf16Into(text, result.data());
  return text.size();
}

EMSCRIPTEN_KEEPALIVE std::size_t vt_style_count() { return vantrelle::kNicknameStyleCount; }

// The nickname in the first `length` units of the input, framed in style
// `style`, 1 to the count. Any other number gives the nickname unchanged.
EMSCRIPTEN_KEEPALIVE std::size_t vt_decorate(std::size_t style, std::size_t length) {
  const std::u16string_view nickname = Input(length);
  if (style < 1 || style > vantrelle::kNicknameStyleCount) {
    if (result.size() < nickname.size()) result.resize(nickname.size());
    nickname.copy(result.data(), nickname.size());
    return nickname.size();
  }
  const auto& row = vantrelle::NicknameStyleTable[style - 1];
  const std::size_t decorated = vantrelle::DecoratedUtf16Length(row, nickname);
  if (result.size() < decorated) result.resize(decorated);
  vantrelle::DecorateNicknameUtf16Into(row, nickname, result.data());
  return decorated;
}

}  // extern "C"
