#include "gbk_codec.h"

#include <array>

#include "gbk_text.h"
#include "generated/gbk_codec_table.h"
#include "utf8_bytes.h"

namespace vantrelle {
namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr std::size_t kBmpSize = 0x10000;  // GBK has nothing above the Basic Multilingual Plane

// The encoder, the exact inverse of the generated decode table. Built on
// first use rather than at compile time: 128 KB that a program which never
// meets Unicode text should not carry in its file.
using EncodeTable = std::array<std::uint16_t, kBmpSize>;

const EncodeTable& Encoder() {
  static EncodeTable table;  // static storage: zeroed, never on a stack
  static const bool built = [] {
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail)
        if (const std::uint16_t code = GbkDecodeTable[lead - kFirstLead][trail - kFirstTrail])
          table[code] = static_cast<std::uint16_t>(lead << 8 | trail);
    return true;
  }();
  (void)built;
  return table;
}

// The code point of one GBK character as the walk cuts it (one or two bytes),
// or U+FFFD when GBK assigns none.
char32_t DecodeWalkedChar(std::string_view gbk, std::size_t position, std::size_t length) {
  const auto first = static_cast<unsigned char>(gbk[position]);
  if (length == 1) return first < 0x80 ? first : U'\uFFFD';
  const char32_t code = DecodeGbkChar(first, static_cast<unsigned char>(gbk[position + 1]));
  return code != 0 ? code : U'\uFFFD';
}

}  // namespace

std::uint16_t EncodeGbkChar(char32_t codePoint) {
  return codePoint >= 0x80 && codePoint < kBmpSize ? Encoder()[codePoint] : 0;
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
    unsigned char bytes[4];
    out.append(reinterpret_cast<const char*>(bytes), PutUtf8(DecodeWalkedChar(gbk, position, length), bytes));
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

}  // namespace vantrelle
