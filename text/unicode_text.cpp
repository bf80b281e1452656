#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "code_point_maps.h"
#include "conversion_pairs.h"
#include "utf8_bytes.h"

namespace vantrelle {
namespace {

using code_points::kBmpSize;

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

// One well-formed character of one to three bytes at `in` (or a run of up to
// eight ASCII bytes): converts it to `out` and returns the bytes read and
// written. Two- and three-byte sequences are looked up, ASCII is copied, and
// nothing is read past `size`.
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
// way.) The walk also checks the text, as FindInvalidUtf8 does, and stops
// before the first ill-formed sequence, so that a reader that must refuse
// such input needs no second pass.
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
    // A lead 1110xxxx, two continuation bytes, no overlong form (E0
    // followed by 80-9F) and no surrogate (ED followed by A0-BF); four bytes
    // are read, so the last sequence goes singly.
    while (i + 4 <= size) {
      std::uint32_t bytes;
      std::memcpy(&bytes, in + i, 4);
      bytes = FromLittleEndian32(bytes);
      if ((bytes & 0xC0C0F0u) != 0x8080E0u || (bytes & 0x200Fu) == 0 || (bytes & 0x200Fu) == 0x200Du) break;
      o += PutEntry(table[CodeOfThreeBytes(bytes)], out + o);
      i += 3;
    }
    if (i >= size) break;
    const std::size_t length = WellFormedLength(in + i, size - i);
    if (length == 0) return {i, o};
    if (length == 4) {  // beyond the tables: kept whole
      std::memcpy(out + o, in + i, 4);
      i += 4;
      o += 4;
      continue;
    }
    const Step step = ConvertOneUtf8(table, in + i, size - i, out + o);
    i += step.read;
    o += step.written;
  }
  return {size, o};
}

// The maps of the two conversions the window uses, built together at the
// first use of either.
struct Maps {
  code_points::Map martian, traditional;
};
const Maps& MapsOf() {
  static Maps maps;  // static storage: zeroed, never on a stack
  static const bool built = (code_points::Build([](auto visit) { ForEachMartianPair(visit); }, maps.martian),
                             code_points::Build([](auto visit) { ForEachTraditionalPair(visit); }, maps.traditional),
                             true);
  (void)built;
  return maps;
}
const code_points::Utf8Map& Utf8MapOf(Conversion conversion) {
  static code_points::Utf8Map martian, traditional;
  static const bool built = (code_points::BuildUtf8(MapsOf().martian, martian),
                             code_points::BuildUtf8(MapsOf().traditional, traditional), true);
  (void)built;
  return conversion == Conversion::Martian ? martian : traditional;
}

}  // namespace

namespace code_points {

const Map& MapOf(Conversion conversion) {
  return conversion == Conversion::Martian ? MapsOf().martian : MapsOf().traditional;
}

void BuildUtf8(const Map& map, Utf8Map& utf8) {
  for (std::size_t code = 0; code < kBmpSize; ++code) {
    unsigned char bytes[4] = {};
    const std::size_t length = PutUtf8(map[code], bytes);
    utf8[code] = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
                 static_cast<std::uint32_t>(length) << 24;
  }
}

void ConvertUtf16Into(const Map& map, std::u16string_view text, char16_t* out) {
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = map[text[i]];
}

std::optional<std::size_t> AppendConvertedValidUtf8(const Utf8Map& utf8, std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * kUtf8GrowthNumerator / kUtf8GrowthDenominator + kUtf8Slack);
  const Utf8Walked walked = WalkUtf8(utf8.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     reinterpret_cast<unsigned char*>(out.data() + start));
  out.resize(start + walked.written);
  if (walked.read == text.size()) return std::nullopt;
  return walked.read;
}

}  // namespace code_points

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

void ConvertUtf16Into(Conversion conversion, std::u16string_view text, char16_t* out) {
  code_points::ConvertUtf16Into(code_points::MapOf(conversion), text, out);
}

std::optional<std::size_t> AppendConvertedValidUtf8(Conversion conversion, std::string_view text, std::string& out) {
  return code_points::AppendConvertedValidUtf8(Utf8MapOf(conversion), text, out);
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

}  // namespace vantrelle
