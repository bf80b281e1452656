// Unicode text and the GBK text services: the one place where a character
// crosses between Unicode and GBK. The window's UTF-16, the companion's UTF-8
// and the web page's UTF-16 all come through here.
//
// GBK here is GBK proper (Python's 'gbk' codec, see tools/gen_gbk_codec.py):
// bytes 0x00-0x7F are ASCII, every other character is two bytes, and 0x80 is
// not the euro sign as in code page 936. A character that GBK does not encode
// (an emoji, €, a private-use character, a lone surrogate) never reaches a
// service: it stays as it is, in its place.
//
// Both conversions replace one character by one character, so each is also
// kept as a table from code point to converted code point, built once from
// the same constant tables as the GBK services; for a character that GBK
// encodes, converting it here gives exactly what encoding it, running the
// GBK service and decoding the result gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text_services.h"

namespace vantrelle {

// --- The GBK codec -------------------------------------------------------------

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
std::u16string GbkToUtf16(std::string_view gbk);
// The UTF-16 length of GbkToUtf16(gbk), and the same text written to `out`.
std::size_t Utf16Length(std::string_view gbk);
void GbkToUtf16Into(std::string_view gbk, char16_t* out);

// --- UTF-8 -------------------------------------------------------------------------

// The offset of the first byte of the first ill-formed sequence (overlong
// form, surrogate, code point above U+10FFFF, stray or missing continuation
// byte), or nothing when the whole text is well-formed UTF-8.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// The length of the longest prefix of `text` that ends on a character
// boundary: all of it, unless it ends inside a sequence that more bytes could
// still complete. Lets a reader convert what it has and keep the rest.
std::size_t CompleteUtf8Prefix(std::string_view text);

// --- The conversions on Unicode text ----------------------------------------------

enum class Conversion : std::uint8_t { Martian, Traditional };

// What the conversion makes of one code point: the code point itself for
// every character that the tables leave alone or that GBK does not encode.
char32_t ConvertCodePoint(Conversion conversion, char32_t codePoint);

// UTF-16: one code unit in, one out; surrogates (paired or lone) are kept.
// `out` holds text.size() units and may be text.data() itself.
void ConvertUtf16Into(Conversion conversion, std::u16string_view text, char16_t* out);
std::u16string ConvertUtf16(Conversion conversion, std::u16string_view text);

// UTF-8. Bytes that form no well-formed sequence are copied as they are (the
// companion, which refuses such input, uses AppendConvertedValidUtf8). A character may change
// its byte length (中 E4 B8 AD becomes ф D1 84), and a two-byte one may grow
// to three bytes: the output is never longer than 3/2 of the input.
inline constexpr std::size_t kUtf8GrowthNumerator = 3, kUtf8GrowthDenominator = 2;
std::string ConvertUtf8(Conversion conversion, std::string_view text);
// Appends the conversion of `text` to `out`.
void AppendConvertedUtf8(Conversion conversion, std::string_view text, std::string& out);
// The same for a reader that refuses ill-formed input, in one pass: appends
// the conversion of the well-formed beginning of `text`, all of it or up to
// the first ill-formed sequence, and returns that sequence's offset as
// FindInvalidUtf8 would.
std::optional<std::size_t> AppendConvertedValidUtf8(Conversion conversion, std::string_view text, std::string& out);

// prefix + nickname + suffix, the nickname exactly as it came.
std::string DecorateNicknameUtf8(const NicknameStyle& style, std::string_view nickname);
std::u16string DecorateNicknameUtf16(const NicknameStyle& style, std::u16string_view nickname);
// The *Into form writes DecoratedUtf16Length units to `out`, so a caller that
// accounts for every allocation can own the memory.
std::size_t DecoratedUtf16Length(const NicknameStyle& style, std::u16string_view nickname);
void DecorateNicknameUtf16Into(const NicknameStyle& style, std::u16string_view nickname, char16_t* out);

}  // namespace vantrelle
