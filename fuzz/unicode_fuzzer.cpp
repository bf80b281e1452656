// The Unicode crossing on arbitrary bytes: as UTF-8 (ill-formed sequences
// included) and as UTF-16 code units (lone surrogates included).
//   - ConvertUtf8 never reads or writes out of bounds, keeps ill-formed bytes,
//     keeps well-formed input well-formed and stays within 3/2 of its length;
//   - converting a text in two pieces cut by CompleteUtf8Prefix gives the same
//     bytes as converting it whole (how a reader that streams input cuts it);
//   - UTF-16 conversion is the code-point table applied unit by unit;
//   - decoration, GBK, UTF-8 and UTF-16 alike, is prefix + text + suffix of
//     the style the first byte picks, the text exactly as it came;
//   - the validation finds the same first ill-formed sequence as a naive one,
//     and so does the conversion that checks as it walks.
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

void CheckUtf8(Conversion conversion, std::string_view text, std::size_t cut) {
  Require(vantrelle::FindInvalidUtf8(text) == NaiveFindInvalidUtf8(text));
  const std::string whole = vantrelle::ConvertUtf8(conversion, text);
  Require(whole.size() <= text.size() * 3 / 2);
  if (!vantrelle::FindInvalidUtf8(text)) Require(!vantrelle::FindInvalidUtf8(whole));

  // The conversion that checks as it walks stops where the validation does,
  // with the conversion of what comes before.
  std::string checked = "x";
  const auto invalid = vantrelle::AppendConvertedValidUtf8(conversion, text, checked);
  Require(invalid == vantrelle::FindInvalidUtf8(text));
  Require(checked == "x" + vantrelle::ConvertUtf8(conversion, text.substr(0, invalid.value_or(text.size()))));

  const std::size_t head = vantrelle::CompleteUtf8Prefix(text.substr(0, cut));
  std::string pieces;
  vantrelle::AppendConvertedUtf8(conversion, text.substr(0, head), pieces);
  vantrelle::AppendConvertedUtf8(conversion, text.substr(head), pieces);
  Require(pieces == whole);
}

void CheckUtf16(Conversion conversion, const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const std::u16string converted = vantrelle::ConvertUtf16(conversion, units);
  Require(converted.size() == units.size());
  for (std::size_t i = 0; i < units.size(); ++i)
    Require(converted[i] == vantrelle::ConvertCodePoint(conversion, units[i]));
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
  for (Conversion conversion : {Conversion::Martian, Conversion::Traditional}) {
    CheckUtf8(conversion, text, cut < text.size() ? cut : text.size());
    CheckUtf16(conversion, data + 1, size - 1);
  }
  // The first byte picks the style as well.
  CheckDecoration(vantrelle::NicknameStyleTable[data[0] % vantrelle::kNicknameStyleCount], text, data + 1, size - 1);
  return 0;
}
