// The conversions on Unicode text, on arbitrary bytes: as UTF-8 (ill-formed
// sequences included) and as UTF-16 code units (lone surrogates included),
// for Martian script, Traditional characters and the way back from Martian.
//   - the UTF-8 walk stops where a naive validation finds the first
//     ill-formed sequence, never reads or writes out of bounds, keeps
//     well-formed input well-formed and stays within 3/2 of its length;
//   - converting a text in two pieces cut by CompleteUtf8Prefix gives the same
//     bytes as converting it whole (how a reader that streams input cuts it);
//   - the UTF-16 walk and the UTF-8 walk, whose tables are built apart from
//     one map, agree unit by unit; a surrogate is kept;
//   - decoration, GBK, UTF-8 and UTF-16 alike, is prefix + text + suffix of
//     the style the first byte picks, the text exactly as it came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text_forms.h"
#include "unicode_text.h"

using vantrelle::Conversion;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The first ill-formed sequence, by the table of well-formed byte sequences
// of the Unicode standard, one sequence at a time.
std::optional<std::size_t> NaiveFindInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b(0) < 0x80) length = 1;
    else if (b(0) >= 0xC2 && b(0) <= 0xDF) length = 2;
    else if (b(0) >= 0xE0 && b(0) <= 0xEF) length = 3;
    else if (b(0) >= 0xF0 && b(0) <= 0xF4) length = 4;
    if (b(0) == 0xE0) low = 0xA0;
    if (b(0) == 0xED) high = 0x9F;
    if (b(0) == 0xF0) low = 0x90;
    if (b(0) == 0xF4) high = 0x8F;
    if (length == 0 || i + length > text.size()) return i;
    if (length > 1 && (b(1) < low || b(1) > high)) return i;
    for (std::size_t k = 2; k < length; ++k)
      if ((b(k) & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::nullopt;
}

// The code point of one well-formed UTF-8 character of at most three bytes.
char32_t CodePointOf(std::string_view one) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(one[k])); };
  if (one.size() == 1) return b(0);
  if (one.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (one.size() == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return 0x110000;  // no code unit
}

// One conversion in its two Unicode forms.
struct UnicodeForms {
  void (*utf16)(std::u16string_view text, char16_t* out);
  std::optional<std::size_t> (*utf8)(std::string_view text, std::string& out);
};

const UnicodeForms kForms[] = {
    {[](std::u16string_view text, char16_t* out) { vantrelle::ConvertUtf16Into(Conversion::Martian, text, out); },
     [](std::string_view text, std::string& out) {
       return vantrelle::AppendConvertedValidUtf8(Conversion::Martian, text, out);
     }},
    {[](std::u16string_view text, char16_t* out) { vantrelle::ConvertUtf16Into(Conversion::Traditional, text, out); },
     [](std::string_view text, std::string& out) {
       return vantrelle::AppendConvertedValidUtf8(Conversion::Traditional, text, out);
     }},
    {vantrelle::FromMartianUtf16Into, vantrelle::AppendFromMartianValidUtf8},
};

void CheckUtf8(const UnicodeForms& forms, std::string_view text, std::size_t cut) {
  const std::optional<std::size_t> invalid = NaiveFindInvalidUtf8(text);
  Require(vantrelle::FindInvalidUtf8(text) == invalid);

  // The walk stops where the validation does, after what comes before, and
  // leaves what `out` held.
  std::string whole = "x";
  Require(forms.utf8(text, whole) == invalid);
  Require(whole[0] == 'x');
  whole.erase(0, 1);
  const std::string_view valid = text.substr(0, invalid.value_or(text.size()));
  Require(whole.size() <= valid.size() * 3 / 2);
  Require(!vantrelle::FindInvalidUtf8(whole));

  const std::size_t head = vantrelle::CompleteUtf8Prefix(valid.substr(0, cut < valid.size() ? cut : valid.size()));
  std::string pieces;
  Require(!forms.utf8(valid.substr(0, head), pieces));
  Require(!forms.utf8(valid.substr(head), pieces));
  Require(pieces == whole);
}

void CheckUtf16(const UnicodeForms& forms, const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  std::u16string converted(units.size(), u'\0');
  forms.utf16(units, converted.data());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xE000) {
      Require(converted[i] == unit);
      continue;
    }
    const std::string one = unit < 0x80    ? std::string{static_cast<char>(unit)}
                            : unit < 0x800 ? std::string{static_cast<char>(0xC0 | unit >> 6),
                                                         static_cast<char>(0x80 | (unit & 0x3F))}
                                           : std::string{static_cast<char>(0xE0 | unit >> 12),
                                                         static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                                                         static_cast<char>(0x80 | (unit & 0x3F))};
    std::string back;
    Require(!forms.utf8(one, back));
    Require(CodePointOf(back) == converted[i]);
  }
}

void CheckDecoration(const vantrelle::NicknameStyle& style, std::string_view text, const std::uint8_t* data,
                     std::size_t size) {
  Require(vantrelle::DecorateNickname(style, text) ==
          std::string(style.prefix) + std::string(text) + std::string(style.suffix));
  const std::string prefix8 = vantrelle::GbkToUtf8(style.prefix), suffix8 = vantrelle::GbkToUtf8(style.suffix);
  Require(vantrelle::DecorateNicknameUtf8(style, text) == prefix8 + std::string(text) + suffix8);
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const std::u16string decorated = vantrelle::DecorateNicknameUtf16(style, units);
  Require(decorated.size() == vantrelle::DecoratedUtf16Length(style, units));
  Require(decorated == vantrelle::GbkToUtf16(style.prefix) + units + vantrelle::GbkToUtf16(style.suffix));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the text is cut in two; the rest is the text.
  const std::size_t cut = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const UnicodeForms& forms : kForms) {
    CheckUtf8(forms, text, cut);
    CheckUtf16(forms, data + 1, size - 1);
  }
  // The first byte picks the style as well.
  CheckDecoration(vantrelle::NicknameStyleTable[data[0] % vantrelle::kNicknameStyleCount], text, data + 1, size - 1);
  return 0;
}
