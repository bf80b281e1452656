#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "generated/gbk_codec_table.h"
#include "generated/martian_table.h"
#include "generated/traditional_map.h"

namespace vantrelle {
namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr std::size_t kBmpSize = 0x10000;  // GBK has nothing above the Basic Multilingual Plane

// The encoder (the exact inverse of the generated decode table) and the two
// code-point tables. Built on first use rather than at compile time: they
// are 384 KB together, which a program that never converts Unicode text
// should not carry in its file.
struct UnicodeTables {
  std::array<std::uint16_t, kBmpSize> encode;
  std::array<char16_t, kBmpSize> martian;
  std::array<char16_t, kBmpSize> traditional;
};

char32_t DecodePair(const unsigned char* pair) { return DecodeGbkChar(pair[0], pair[1]); }

void Build(UnicodeTables& tables) {
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail)
      if (const std::uint16_t code = GbkDecodeTable[lead - kFirstLead][trail - kFirstTrail])
        tables.encode[code] = static_cast<std::uint16_t>(lead << 8 | trail);

  for (std::size_t code = 0; code < kBmpSize; ++code)
    tables.martian[code] = tables.traditional[code] = static_cast<char16_t>(code);

  // As in the GBK service: rows from the last to the first, so that the
  // lowest row of a plain character is the one that stays.
  const auto* plain = reinterpret_cast<const unsigned char*>(MartianPlain);
  const auto* glyph = reinterpret_cast<const unsigned char*>(MartianGlyph);
  for (std::size_t row = (sizeof(MartianPlain) - 1) / 2; row-- > 0;) {
    const char32_t from = DecodePair(plain + 2 * row), to = DecodePair(glyph + 2 * row);
    if (from != 0 && to != 0) tables.martian[from] = static_cast<char16_t>(to);
  }

  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (trail == 0x7F) continue;
      const char32_t from = DecodeGbkChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      const unsigned column = trail < 0x7F ? trail - 0x40 : trail - 0x41;
      const char32_t to = DecodePair(TraditionalMap[lead - kFirstLead][column]);
      // A cell that names no GBK character would be lost on the way back to
      // Unicode: the character is kept instead.
      if (from != 0 && to != 0) tables.traditional[from] = static_cast<char16_t>(to);
    }
  }
}

const UnicodeTables& Tables() {
  static UnicodeTables tables;  // static storage: zeroed, never on a stack
  static const bool built = (Build(tables), true);
  (void)built;
  return tables;
}

const char16_t* MapOf(Conversion conversion) {
  const UnicodeTables& tables = Tables();
  return conversion == Conversion::Martian ? tables.martian.data() : tables.traditional.data();
}

// Bytes read from memory as a number whose low byte is the first.
constexpr std::uint32_t FromLittleEndian32(std::uint32_t bytes) {
  if constexpr (std::endian::native == std::endian::little) return bytes;
  return (bytes >> 24) | (bytes >> 8 & 0xFF00u) | (bytes << 8 & 0xFF0000u) | bytes << 24;
}
constexpr std::uint64_t FromLittleEndian64(std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) return bytes;
  return static_cast<std::uint64_t>(FromLittleEndian32(static_cast<std::uint32_t>(bytes))) << 32 |
         FromLittleEndian32(static_cast<std::uint32_t>(bytes >> 32));
}

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t PutUtf8(char32_t code, unsigned char* out);

// For the UTF-8 path: the converted character of each code point of the BMP,
// already in UTF-8, its bytes in the low three bytes and its length in the
// top one, so a character is written with one four-byte store.
using Utf8Table = std::array<std::uint32_t, kBmpSize>;

void BuildUtf8(const char16_t* map, Utf8Table& table) {
  for (std::size_t code = 0; code < kBmpSize; ++code) {
    unsigned char bytes[4] = {};
    const std::size_t length = PutUtf8(map[code], bytes);
    table[code] = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
                  static_cast<std::uint32_t>(length) << 24;
  }
}

const std::uint32_t* Utf8TableOf(Conversion conversion) {
  static Utf8Table martian, traditional;
  static const bool built = (BuildUtf8(MapOf(Conversion::Martian), martian),
                             BuildUtf8(MapOf(Conversion::Traditional), traditional), true);
  (void)built;
  return conversion == Conversion::Martian ? martian.data() : traditional.data();
}

// The range of the second byte of a sequence allowed after `lead`, which
// rules out overlong forms, surrogates and code points above U+10FFFF in one
// test (the table of well-formed byte sequences of the Unicode standard).
struct SecondByteRange {
  unsigned char low, high;
};
constexpr SecondByteRange SecondByteAfter(unsigned char lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// The byte length of the sequence that `lead` starts, 0 when no well-formed
// sequence starts with it.
constexpr std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Writes the UTF-8 form of `code` and returns its length.
std::size_t PutUtf8(char32_t code, unsigned char* out) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | code >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | code >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | code >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return 4;
}

void AppendUtf8(char32_t code, std::string& out) {
  unsigned char bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), PutUtf8(code, bytes));
}

// The code point of one GBK character as the walk cuts it (one or two bytes),
// or U+FFFD when GBK assigns none.
char32_t DecodeWalkedChar(std::string_view gbk, std::size_t position, std::size_t length) {
  const auto first = static_cast<unsigned char>(gbk[position]);
  if (length == 1) return first < 0x80 ? first : U'\uFFFD';
  const char32_t code = DecodeGbkChar(first, static_cast<unsigned char>(gbk[position + 1]));
  return code != 0 ? code : U'\uFFFD';
}

constexpr std::size_t kUtf8Slack = 8;  // an eight-byte store of ASCII may reach past the output

// Writes one character's converted UTF-8 (the table entry's low three bytes)
// with a four-byte store and returns its length.
std::size_t PutEntry(std::uint32_t entry, unsigned char* out) {
  std::memcpy(out, &entry, 4);  // the entry is read as little-endian bytes
  return entry >> 24;
}

std::uint32_t CodeOfThreeBytes(std::uint32_t bytes) {  // bytes as FromLittleEndian32 gives them
  return (bytes & 0x0Fu) << 12 | (bytes & 0x3F00u) >> 2 | (bytes & 0x3F0000u) >> 16;
}

// One character at `in` (or a run of up to eight ASCII bytes): converts it
// to `out` and returns the bytes read and written. Any well-formed two- or
// three-byte sequence is looked up; everything else (ASCII, a four-byte
// sequence, a stray byte) is copied, so ill-formed input comes out as it went
// in and nothing is read past `size`.
struct Step {
  std::size_t read, written;
};
Step ConvertOneUtf8(const std::uint32_t* table, const unsigned char* in, std::size_t size, unsigned char* out) {
  if (size >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    const std::uint64_t high = FromLittleEndian64(word) & 0x8080808080808080u;
    if (high == 0 || (high & 0x80u) == 0) {
      std::memcpy(out, &word, 8);
      const std::size_t ascii = high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
      return {ascii, ascii};
    }
  }
  const unsigned char lead = in[0];
  if (lead >= 0xE0 && lead <= 0xEF && size >= 3 && IsContinuation(in[1]) && IsContinuation(in[2]) &&
      (lead != 0xE0 || in[1] >= 0xA0)) {
    return {3, PutEntry(table[(lead & 0x0Fu) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu)], out)};
  }
  if (lead >= 0xC2 && lead <= 0xDF && size >= 2 && IsContinuation(in[1]))
    return {2, PutEntry(table[(lead & 0x1Fu) << 6 | (in[1] & 0x3Fu)], out)};
  out[0] = lead;
  return {1, 1};
}

// The length of the well-formed sequence at `in` (of `size` bytes), or 0
// when the first byte starts none.
std::size_t WellFormedLength(const unsigned char* in, std::size_t size) {
  const std::size_t length = SequenceLength(in[0]);
  if (length <= 1) return length;
  if (length > size) return 0;
  const SecondByteRange range = SecondByteAfter(in[0]);
  if (in[1] < range.low || in[1] > range.high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!IsContinuation(in[k])) return 0;
  return length;
}

struct Utf8Walked {
  std::size_t read, written;
};

// Converts `size` bytes at `in` into `out`, which holds at least
// size * 3 / 2 + kUtf8Slack bytes. Runs of ASCII go eight bytes at a time,
// and runs of three-byte sequences (the CJK of Chinese text) through a tight
// loop of one load, one look-up and one store each, whose steps do not wait
// on each other's bytes. (Walking in blocks with bit masks, as the GBK walk
// does, measured slower here: a character whose conversion changes its
// length, such as 中 to ф, is common enough to send many blocks the slow
// way.) With kStopAtIllFormed the walk also checks the text, as
// FindInvalidUtf8 does, and stops before the first ill-formed sequence, so
// that a reader that must refuse such input needs no second pass; without
// it, ill-formed bytes are copied.
template <bool kStopAtIllFormed>
Utf8Walked WalkUtf8(const std::uint32_t* table, const unsigned char* in, std::size_t size, unsigned char* out) {
  std::size_t i = 0, o = 0;
  while (i < size) {
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, in + i, 8);
      if (word & 0x8080808080808080u) break;
      std::memcpy(out + o, &word, 8);
      i += 8;
      o += 8;
    }
    // A lead 1110xxxx, two continuation bytes and no overlong form (E0
    // followed by 80-9F); four bytes are read, so the last sequence goes
    // singly. A surrogate (ED followed by A0-BF) converts to itself, so only
    // the checking walk needs to stop for it.
    while (i + 4 <= size) {
      std::uint32_t bytes;
      std::memcpy(&bytes, in + i, 4);
      bytes = FromLittleEndian32(bytes);
      if ((bytes & 0xC0C0F0u) != 0x8080E0u || (bytes & 0x200Fu) == 0) break;
      if (kStopAtIllFormed && (bytes & 0x200Fu) == 0x200Du) break;
      o += PutEntry(table[CodeOfThreeBytes(bytes)], out + o);
      i += 3;
    }
    if (i >= size) break;
    if constexpr (kStopAtIllFormed) {
      const std::size_t length = WellFormedLength(in + i, size - i);
      if (length == 0) return {i, o};
      if (length == 4) {  // beyond the tables: kept whole
        std::memcpy(out + o, in + i, 4);
        i += 4;
        o += 4;
        continue;
      }
    }
    const Step step = ConvertOneUtf8(table, in + i, size - i, out + o);
    i += step.read;
    o += step.written;
  }
  return {size, o};
}

// Appends to `out` what the walk makes of `text`; returns the bytes read.
template <bool kStopAtIllFormed>
std::size_t AppendWalkedUtf8(Conversion conversion, std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * kUtf8GrowthNumerator / kUtf8GrowthDenominator + kUtf8Slack);
  const Utf8Walked walked =
      WalkUtf8<kStopAtIllFormed>(Utf8TableOf(conversion), reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size(), reinterpret_cast<unsigned char*>(out.data() + start));
  out.resize(start + walked.written);
  return walked.read;
}

}  // namespace

std::uint16_t EncodeGbkChar(char32_t codePoint) {
  return codePoint >= 0x80 && codePoint < kBmpSize ? Tables().encode[codePoint] : 0;
}

char32_t DecodeGbkChar(unsigned char lead, unsigned char trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  return GbkDecodeTable[lead - kFirstLead][trail - kFirstTrail];
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  for (std::size_t position = 0; position < gbk.size();) {
    const std::size_t length = NextGbkChar(gbk, position);
    AppendUtf8(DecodeWalkedChar(gbk, position, length), out);
    position += length;
  }
  return out;
}

std::size_t Utf16Length(std::string_view gbk) {
  std::size_t units = 0;
  for (std::size_t position = 0; position < gbk.size(); position += NextGbkChar(gbk, position)) ++units;
  return units;
}

void GbkToUtf16Into(std::string_view gbk, char16_t* out) {
  for (std::size_t position = 0; position < gbk.size();) {
    const std::size_t length = NextGbkChar(gbk, position);
    *out++ = static_cast<char16_t>(DecodeWalkedChar(gbk, position, length));  // always in the BMP
    position += length;
  }
}

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out(Utf16Length(gbk), u'\0');
  GbkToUtf16Into(gbk, out.data());
  return out;
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t position = 0; position < size;) {
    // The common cases first, as the conversion takes them: ASCII eight
    // bytes at a time, and three-byte sequences that are no overlong form
    // and no surrogate (ED followed by A0-BF).
    if (position + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + position, 8);
      const std::uint64_t high = FromLittleEndian64(word) & 0x8080808080808080u;
      if (high == 0) {
        position += 8;
        continue;
      }
      position += static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
    while (position + 4 <= size) {
      std::uint32_t four;
      std::memcpy(&four, bytes + position, 4);
      four = FromLittleEndian32(four);
      if ((four & 0xC0C0F0u) != 0x8080E0u || (four & 0x200Fu) == 0 || (four & 0x200Fu) == 0x200Du) break;
      position += 3;
    }
    if (position >= size) break;
    const unsigned char lead = bytes[position];
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || position + length > size) return position;
    if (length > 1) {
      const SecondByteRange range = SecondByteAfter(lead);
      if (bytes[position + 1] < range.low || bytes[position + 1] > range.high) return position;
      for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(bytes[position + i])) return position;
    }
    position += length;
  }
  return std::nullopt;
}

std::size_t CompleteUtf8Prefix(std::string_view text) {
  // Only the last three bytes can belong to an unfinished sequence.
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if (IsContinuation(byte)) continue;
    const std::size_t length = SequenceLength(byte);
    return length > back ? size - back : size;
  }
  return size;
}

char32_t ConvertCodePoint(Conversion conversion, char32_t codePoint) {
  return codePoint < kBmpSize ? MapOf(conversion)[codePoint] : codePoint;
}

void ConvertUtf16Into(Conversion conversion, std::u16string_view text, char16_t* out) {
  const char16_t* map = MapOf(conversion);
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = map[text[i]];
}

std::u16string ConvertUtf16(Conversion conversion, std::u16string_view text) {
  std::u16string out(text);
  ConvertUtf16Into(conversion, out, out.data());
  return out;
}

void AppendConvertedUtf8(Conversion conversion, std::string_view text, std::string& out) {
  AppendWalkedUtf8<false>(conversion, text, out);
}

std::optional<std::size_t> AppendConvertedValidUtf8(Conversion conversion, std::string_view text, std::string& out) {
  const std::size_t read = AppendWalkedUtf8<true>(conversion, text, out);
  if (read == text.size()) return std::nullopt;
  return read;
}

std::string ConvertUtf8(Conversion conversion, std::string_view text) {
  std::string out;
  AppendConvertedUtf8(conversion, text, out);
  return out;
}

std::string DecorateNicknameUtf8(const NicknameStyle& style, std::string_view nickname) {
  return JoinTexts({GbkToUtf8(style.prefix), nickname, GbkToUtf8(style.suffix)});
}

std::size_t DecoratedUtf16Length(const NicknameStyle& style, std::u16string_view nickname) {
  return Utf16Length(style.prefix) + nickname.size() + Utf16Length(style.suffix);
}

void DecorateNicknameUtf16Into(const NicknameStyle& style, std::u16string_view nickname, char16_t* out) {
  GbkToUtf16Into(style.prefix, out);
  out += Utf16Length(style.prefix);
  std::copy(nickname.begin(), nickname.end(), out);
  GbkToUtf16Into(style.suffix, out + nickname.size());
}

std::u16string DecorateNicknameUtf16(const NicknameStyle& style, std::u16string_view nickname) {
  std::u16string out(DecoratedUtf16Length(style, nickname), u'\0');
  DecorateNicknameUtf16Into(style, nickname, out.data());
  return out;
}

}  // namespace vantrelle
