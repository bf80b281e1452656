// The page's entry into the text services. The page hands text over as UTF-16
// code units (what a JavaScript string holds) in a buffer that this module
// owns, and reads the result from a second one; both live as long as the page
// and only grow, so converting allocates nothing once they are big enough.
#include <cstddef>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "phrase_converter.h"
#include "unicode_text.h"
#include "utf8_bytes.h"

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

// The phrase conversions work on UTF-8. A lone surrogate goes as its
// three-byte form (ED A0 80 to ED BF BF), which is not UTF-8: the conversion
// copies those bytes as they are and lets no phrase cross them, and they come
// back as the same code unit.
std::string utf8;
std::string phraseOutput;

void ToUtf8(std::u16string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t point = text[i];
    if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
    unsigned char bytes[4];
    out.append(reinterpret_cast<const char*>(bytes), vantrelle::PutUtf8(point, bytes));
  }
}

// The text that ToUtf8 wrote, and the conversion made of it, back in UTF-16.
std::size_t FromUtf8(std::string_view text) {
  if (result.size() < text.size()) result.resize(text.size());  // never more units than bytes
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]) & 0x3Fu; };
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t point;
    if (lead < 0x80) {
      point = lead, i += 1;
    } else if (lead < 0xE0) {
      point = (lead & 0x1Fu) << 6 | byte(1), i += 2;
    } else if (lead < 0xF0) {
      point = (lead & 0x0Fu) << 12 | byte(1) << 6 | byte(2), i += 3;
    } else {
      point = (lead & 0x07u) << 18 | byte(1) << 12 | byte(2) << 6 | byte(3), i += 4;
    }
    if (point >= 0x10000) {
      result[length++] = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      result[length++] = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      result[length++] = static_cast<char16_t>(point);
    }
  }
  return length;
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

// The first `length` code units of the input converted phrase by phrase:
// `conversion` 0 to Traditional as in Taiwan, 1 as in Hong Kong, 2 in the
// dictionary's own forms, 3 to Simplified. The result has as many
// characters as the input, not always as many code units.
EMSCRIPTEN_KEEPALIVE std::size_t vt_phrases(std::size_t conversion, std::size_t length) {
  using vantrelle::phrase::PhraseConversion;
  static constexpr PhraseConversion kConversions[] = {PhraseConversion::Taiwan, PhraseConversion::HongKong,
                                                      PhraseConversion::Traditional, PhraseConversion::Simplified};
  ToUtf8(Input(length), utf8);
  phraseOutput.clear();
  vantrelle::phrase::PhraseConverter::Get(kConversions[conversion < 4 ? conversion : 0]).Append(utf8, true, phraseOutput);
  return FromUtf8(phraseOutput);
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
