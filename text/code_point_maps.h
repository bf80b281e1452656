// The machinery behind the conversions on Unicode text, for text/ itself:
// a conversion is a map from code point to code point, built from the GBK
// pairs of conversion_pairs.h through the codec, and the walks that apply
// such a map to UTF-16 and UTF-8 (all in unicode_text.cpp, beside the
// conversions the window uses). A conversion the window does not use lives in
// a file of its own, so that the window's program does not carry it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gbk_codec.h"
#include "unicode_text.h"

namespace vantrelle::code_points {

inline constexpr std::size_t kBmpSize = 0x10000;  // GBK has nothing above the Basic Multilingual Plane

// The converted character of every code point of the BMP. 128 KB each, built
// on first use rather than at compile time, so that a program that never
// converts Unicode text does not carry them in its file.
using Map = std::array<char16_t, kBmpSize>;

// The same in UTF-8, each character's bytes in the low three bytes and its
// length in the top one, so a character is written with one four-byte store.
using Utf8Map = std::array<std::uint32_t, kBmpSize>;

// The map of one conversion from its GBK pairs (a ForEach*Pair function of
// conversion_pairs.h), through the codec. A pair whose either side names no
// GBK character would be lost on the way back to Unicode: the character is
// kept instead.
template <class ForEachPair>
void Build(ForEachPair forEachPair, Map& map) {
  for (std::size_t code = 0; code < kBmpSize; ++code) map[code] = static_cast<char16_t>(code);
  forEachPair([&map](unsigned char lead, unsigned char trail, unsigned char toLead, unsigned char toTrail) {
    const char32_t from = DecodeGbkChar(lead, trail), to = DecodeGbkChar(toLead, toTrail);
    if (from != 0 && to != 0) map[from] = static_cast<char16_t>(to);
  });
}

void BuildUtf8(const Map& map, Utf8Map& utf8);

// The map of a conversion the window uses, built at its first use.
const Map& MapOf(Conversion conversion);

// One code unit in, one out; `out` holds text.size() units and may be
// text.data() itself.
void ConvertUtf16Into(const Map& map, std::u16string_view text, char16_t* out);

// As AppendConvertedValidUtf8 (unicode_text.h), by `utf8`.
std::optional<std::size_t> AppendConvertedValidUtf8(const Utf8Map& utf8, std::string_view text, std::string& out);

}  // namespace vantrelle::code_points
