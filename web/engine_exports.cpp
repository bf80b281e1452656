// The page's entry into the text services. The page hands text over as UTF-16
// code units (what a JavaScript string holds) in one buffer that this module
// owns, and reads the result from a second one; both live for the whole page
// and only grow, so a conversion allocates nothing once they are big enough.
#include <cstddef>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "gbk_codec.h"
#include "text_services.h"

namespace {

std::u16string input;
std::u16string result;

// Stand-in bridge until the services take UTF-16 themselves.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (code >= 0xD800 && code <= 0xDFFF)
      code = 0xFFFD;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::size_t Serve(std::size_t length, vantrelle::cli::GbkService service) {
  result = ToUtf16(vantrelle::cli::ServeUtf8(ToUtf8(std::u16string_view(input).substr(0, length)), service));
  return result.size();
}

}  // namespace

extern "C" {

// A buffer for at least `units` code units of input, valid until the next call.
EMSCRIPTEN_KEEPALIVE char16_t* vt_input(std::size_t units) {
  if (input.size() < units) input.resize(units);
  return input.data();
}

// The result of the last conversion; its length is what the conversion returned.
EMSCRIPTEN_KEEPALIVE const char16_t* vt_result() { return result.data(); }

// The first `length` code units of the input buffer, converted into the result.
EMSCRIPTEN_KEEPALIVE std::size_t vt_martian(std::size_t length) {
  return Serve(length, [](std::string_view t) { return vantrelle::ToMartianScript(t); });
}
EMSCRIPTEN_KEEPALIVE std::size_t vt_traditional(std::size_t length) {
  return Serve(length, [](std::string_view t) { return vantrelle::ToTraditional(t); });
}

EMSCRIPTEN_KEEPALIVE std::size_t vt_style_count() { return vantrelle::kNicknameStyleCount; }

// The nickname in the input buffer framed in style `style` (1 to the count);
// any other style number gives the nickname unchanged.
EMSCRIPTEN_KEEPALIVE std::size_t vt_decorate(std::size_t style, std::size_t length) {
  if (style < 1 || style > vantrelle::kNicknameStyleCount) {
    result.assign(input, 0, length);
    return length;
  }
  const auto& row = vantrelle::NicknameStyleTable[style - 1];
  result = ToUtf16(vantrelle::cli::GbkToUtf8(row.prefix)) +
           ToUtf16(ToUtf8(std::u16string_view(input).substr(0, length))) +
           ToUtf16(vantrelle::cli::GbkToUtf8(row.suffix));
  return result.size();
}

}  // extern "C"
