#include "encoding_hints.h"

#include "unicode_text.h"

namespace vantrelle::cli {
namespace {

// How much of the text after the bad sequence is looked at.
constexpr std::size_t kGbkWindow = 1024;

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t CharactersBeyondAscii(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += static_cast<unsigned char>(c) >= 0xC0;
  return count;
}

// Well-formed UTF-8 (but for a sequence cut off at the end) holding a
// character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view text) {
  const std::string_view whole = text.substr(0, CompleteUtf8Prefix(text));
  return !FindInvalidUtf8(whole) && CharactersBeyondAscii(whole) > 0;
}

}  // namespace

bool ReadsAsGbk(std::string_view text) {
  text = text.substr(0, kGbkWindow);
  if (text.empty()) return false;
  // A UTF-8 sequence cut off by the end of the input: its lead, then nothing
  // but the continuation bytes it still expects.
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  bool cutUtf8 = text.size() < expected;
  for (std::size_t i = 1; cutUtf8 && i < text.size(); ++i)
    cutUtf8 = IsContinuation(static_cast<unsigned char>(text[i]));
  if (cutUtf8) return false;

  // Text, not data: no control bytes but the line and page breaks and tabs.
  // Chinese text is mostly the common characters and punctuation of GB 2312
  // (both bytes A1-FE), which other data that happens to pair up is not.
  std::size_t pairs = 0, commonPairs = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') return false;
      ++i;
    } else if (i + 1 == text.size()) {
      break;  // a lead whose trail is not here
    } else if (const auto trail = static_cast<unsigned char>(text[i + 1]); DecodeGbkChar(byte, trail) != 0) {
      ++pairs;
      commonPairs += byte >= 0xA1 && trail >= 0xA1;
      i += 2;
    } else {
      return false;
    }
  }
  if (pairs == 0 || commonPairs * 2 < pairs) return false;

  // UTF-8 with one bad sequence goes on as UTF-8 after it.
  std::size_t next = 1;
  while (next < text.size() && IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
  return !IsUtf8BeyondAscii(text.substr(next));
}

void Utf8Sample::Feed(std::string_view piece) {
  if (bytes_.size() < kSize) bytes_.append(piece.substr(0, kSize - bytes_.size()));
}

bool Utf8Sample::PlainlyUtf8() const {
  const std::string_view whole = std::string_view(bytes_).substr(0, CompleteUtf8Prefix(bytes_));
  return !FindInvalidUtf8(whole) && CharactersBeyondAscii(whole) >= kPlainlyUtf8Characters;
}

}  // namespace vantrelle::cli
