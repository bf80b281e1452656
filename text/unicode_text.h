// The text services on Unicode text: the window's UTF-16, the companion's
// UTF-8 and the web page's UTF-16.
//
// Each conversion replaces one character by one character, so each is also
// kept as a map from code point to converted code point, built once from the
// same pairs as the GBK services (conversion_pairs.h) through the GBK codec
// (gbk_codec.h). For a character that GBK encodes, converting it here gives
// exactly what encoding it, running the GBK service and decoding the result
// gives; a character that GBK does not encode (an emoji, €, a private-use
// character, a lone surrogate) stays as it is, in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gbk_codec.h"
#include "text_services.h"

namespace vantrelle {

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

// UTF-16: one code unit in, one out; surrogates (paired or lone) are kept.
// `out` holds text.size() units and may be text.data() itself.
void ConvertUtf16Into(Conversion conversion, std::u16string_view text, char16_t* out);

// UTF-8, for a reader that refuses ill-formed input, in one pass: appends
// to `out` the conversion of the well-formed beginning of `text`, all of it
// or up to the first ill-formed sequence, and returns that sequence's offset
// as FindInvalidUtf8 would. A character may change its byte length (中 E4 B8
// AD becomes ф D1 84), and a two-byte one may grow to three bytes: the output
// is never longer than 3/2 of the input.
inline constexpr std::size_t kUtf8GrowthNumerator = 3, kUtf8GrowthDenominator = 2;
std::optional<std::size_t> AppendConvertedValidUtf8(Conversion conversion, std::string_view text, std::string& out);

// Martian script back to plain text (FromMartianScript in text_services.h),
// in UTF-16 and in UTF-8, as ConvertUtf16Into and AppendConvertedValidUtf8. The
// window does not go back: its program does not carry this map.
void FromMartianUtf16Into(std::u16string_view text, char16_t* out);
std::optional<std::size_t> AppendFromMartianValidUtf8(std::string_view text, std::string& out);

// prefix + nickname + suffix, the nickname exactly as it came: written to
// `out`, which holds DecoratedUtf16Length units.
std::size_t DecoratedUtf16Length(const NicknameStyle& style, std::u16string_view nickname);
void DecorateNicknameUtf16Into(const NicknameStyle& style, std::u16string_view nickname, char16_t* out);

}  // namespace vantrelle
