// The GBK codec of the text services. Their tables are GBK bytes; the
// conversions on Unicode text (the window's UTF-16, the companion's UTF-8,
// the web page's UTF-16) read those tables through this codec, and every
// constant GBK text shown as Unicode is decoded by it. The one crossing
// between Unicode and GBK outside it is the clipboard's CF_TEXT copy, which
// the platform layer leaves to the system (PutTextOnClipboard).
//
// GBK here is GBK proper (Python's 'gbk' codec, see tools/gen_gbk_codec.py):
// bytes 0x00-0x7F are ASCII, every other character is two bytes, and 0x80 is
// not the euro sign as in code page 936.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrelle {

// The two-byte GBK code (lead << 8 | trail) of a code point of U+0080 or
// above, or 0 when GBK has no such character.
std::uint16_t EncodeGbkChar(char32_t codePoint);

// The code point of the two-byte GBK character (lead, trail), or 0 when GBK
// assigns none.
char32_t DecodeGbkChar(unsigned char lead, unsigned char trail);

// GBK text to Unicode, walked as the services walk it; a character that GBK
// does not assign becomes U+FFFD. Meant for the constant texts of the tables
// and the windows.
std::string GbkToUtf8(std::string_view gbk);
// The UTF-16 length of the decoded text, and the text written to `out`,
// which holds that many units.
std::size_t Utf16Length(std::string_view gbk);
void GbkToUtf16Into(std::string_view gbk, char16_t* out);

}  // namespace vantrelle
