// How a code point is written in UTF-8: shared by the codec, which writes
// decoded GBK text, and by the conversions' UTF-8 tables.
#pragma once

#include <cstddef>

namespace vantrelle {

// Writes the UTF-8 form of `code` (at most U+10FFFF) and returns its length.
inline std::size_t PutUtf8(char32_t code, unsigned char* out) {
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

}  // namespace vantrelle
