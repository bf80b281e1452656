// The phrase engine against a plain reference written here: the dictionary
// in std::map, and at each character every phrase length tried from the
// longest down, as the longest-match rule reads.
//   - the first byte picks the conversion and whether the rest is used as
//     raw bytes (ill-formed UTF-8 included) or as a recipe for text rich in
//     phrases: each step takes a whole phrase of the dictionary, a beginning
//     or an end of one, a character, ASCII (if the first byte allows) or a
//     stray byte;
//   - the engine's output equals the reference's;
//   - fed in pieces cut where the input says, with each piece's held-back
//     bytes put in front of the next, it gives the same bytes, and never
//     holds back more than MaxHeldBack.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generated/phrase_tables.h"
#include "phrase_converter.h"

using vantrelle::phrase::PhraseConversion;
using vantrelle::phrase::PhraseConverter;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The well-formed sequence at text[i]: its code point and length, or length
// 0 when text[i] starts none. By the table of well-formed byte sequences.
std::size_t NaiveDecode(std::string_view text, std::size_t i, char32_t& point) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const std::size_t left = text.size() - i;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (b(0) < 0x80) return point = b(0), 1;
  if (b(0) >= 0xC2 && b(0) <= 0xDF) length = 2, point = b(0) & 0x1F;
  else if (b(0) >= 0xE0 && b(0) <= 0xEF) length = 3, point = b(0) & 0x0F;
  else if (b(0) >= 0xF0 && b(0) <= 0xF4) length = 4, point = b(0) & 0x07;
  else return 0;
  if (b(0) == 0xE0) low = 0xA0;
  if (b(0) == 0xED) high = 0x9F;
  if (b(0) == 0xF0) low = 0x90;
  if (b(0) == 0xF4) high = 0x8F;
  if (left < length || b(1) < low || b(1) > high) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (b(k) < 0x80 || b(k) > 0xBF) return 0;
    point = point << 6 | (b(k) & 0x3F);
  }
  return length;
}

std::u32string Points(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    i += NaiveDecode(text, i, point);
    points += point;
  }
  return points;
}

void PutUtf8(char32_t p, std::string& out) {
  if (p < 0x80) {
    out += static_cast<char>(p);
  } else if (p < 0x800) {
    out += static_cast<char>(0xC0 | p >> 6);
    out += static_cast<char>(0x80 | (p & 0x3F));
  } else if (p < 0x10000) {
    out += static_cast<char>(0xE0 | p >> 12);
    out += static_cast<char>(0x80 | (p >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (p & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | p >> 18);
    out += static_cast<char>(0x80 | (p >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (p >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (p & 0x3F));
  }
}

struct Reference {
  std::map<char32_t, char32_t> characters;
  std::map<std::u32string, std::u32string> phrases;
  std::vector<std::u32string> keys;
  std::size_t longest = 0;

  Reference(std::string_view characterPairs, std::string_view phraseLines, std::string_view variantPairs) {
    std::map<char32_t, char32_t> base, variants;
    const std::u32string pairs = Points(characterPairs), variantPoints = Points(variantPairs);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) base[pairs[i]] = pairs[i + 1];
    for (std::size_t i = 0; i + 1 < variantPoints.size(); i += 2) variants[variantPoints[i]] = variantPoints[i + 1];
    const auto variant = [&](char32_t p) { return variants.count(p) ? variants[p] : p; };
    const auto baseOf = [&](char32_t p) { return base.count(p) ? base[p] : p; };
    for (const auto& [from, to] : variants) characters[from] = to;
    for (const auto& [from, to] : base) characters[from] = variant(to);
    std::size_t start = 0;
    while (start < phraseLines.size()) {
      const std::size_t end = phraseLines.find('\n', start);
      const std::string_view line = phraseLines.substr(start, end - start);
      start = end + 1;
      const std::size_t tab = line.find('\t');
      const std::u32string key = Points(line.substr(0, tab));
      const std::u32string given = tab == std::string_view::npos ? std::u32string(key.size(), U'.') : Points(line.substr(tab + 1));
      std::u32string value;
      for (std::size_t i = 0; i < key.size(); ++i) value += variant(given[i] == U'.' ? baseOf(key[i]) : given[i]);
      phrases[key] = value;
      keys.push_back(key);
      longest = std::max(longest, key.size());
    }
  }

  std::string Convert(std::string_view text) const {
    // Each element: a code point, or (for a byte that starts no sequence) -1
    // with the byte kept beside it.
    std::vector<std::pair<long, char>> items;
    for (std::size_t i = 0; i < text.size();) {
      char32_t point = 0;
      const std::size_t length = NaiveDecode(text, i, point);
      items.push_back(length ? std::pair<long, char>{static_cast<long>(point), 0} : std::pair<long, char>{-1, text[i]});
      i += length ? length : 1;
    }
    std::string out;
    for (std::size_t i = 0; i < items.size();) {
      if (items[i].first < 0) {
        out += items[i++].second;
        continue;
      }
      bool matched = false;
      for (std::size_t length = std::min(longest, items.size() - i); length >= 2 && !matched; --length) {
        std::u32string key;
        for (std::size_t k = i; k < i + length && items[k].first >= 0; ++k) key += static_cast<char32_t>(items[k].first);
        if (key.size() != length) continue;
        const auto found = phrases.find(key);
        if (found == phrases.end()) continue;
        for (const char32_t p : found->second) PutUtf8(p, out);
        i += length;
        matched = true;
      }
      if (matched) continue;
      const auto point = static_cast<char32_t>(items[i++].first);
      const auto found = characters.find(point);
      PutUtf8(found != characters.end() ? found->second : point, out);
    }
    return out;
  }
};

const Reference& ReferenceFor(PhraseConversion conversion) {
  using namespace vantrelle::phrase_data;
  static const Reference references[] = {
      {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, {}},
      {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kTaiwanVariants},
      {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kHongKongVariants},
      {kTraditionalToSimplifiedCharacters, kTraditionalToSimplifiedPhrases, {}},
  };
  return references[static_cast<int>(conversion)];
}

// Text rich in phrases, two bytes of recipe a step.
std::string TextFrom(const Reference& reference, const std::uint8_t* data, std::size_t size, bool allowAscii) {
  // ASCII last: most recipes leave it out, so that runs without ASCII grow
  // long enough to be cut where the engine cuts its runs.
  static constexpr char32_t kOthers[] = {U'，', U'。', U'\U0001F600', U'€', U'\U00020000', U'a', U' ', U'\n'};
  const std::size_t others = allowAscii ? std::size(kOthers) : 5;
  std::string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const unsigned kind = data[i] & 7, pick = data[i] >> 3 | data[i + 1] << 5;
    const std::u32string& key = reference.keys[pick * 7919u % reference.keys.size()];
    std::u32string piece;
    if (kind <= 2) piece = key;
    else if (kind == 3) piece = key.substr(0, 1 + data[i + 1] % key.size());
    else if (kind == 4) piece = key.substr(data[i + 1] % key.size());
    else if (kind == 5) piece = key.substr(data[i + 1] % key.size(), 1);
    else if (kind == 6) piece = kOthers[data[i + 1] % others];
    else text += static_cast<char>(0x80 | data[i + 1]);  // a stray or leading byte
    for (const char32_t p : piece) PutUtf8(p, text);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto conversion = static_cast<PhraseConversion>(data[0] & 3);
  const bool raw = data[0] & 4;
  const unsigned cutSeed = data[1];
  const Reference& reference = ReferenceFor(conversion);
  const PhraseConverter& converter = PhraseConverter::Get(conversion);
  const std::string text = raw ? std::string(reinterpret_cast<const char*>(data + 2), size - 2)
                               : TextFrom(reference, data + 2, size - 2, data[0] & 8);

  const std::string whole = converter.Convert(text);
  Require(whole == reference.Convert(text));

  // In pieces: cut every few bytes, the step taken from the input.
  const std::size_t step = 1 + cutSeed % 13;
  std::string pieces, pending;
  for (std::size_t from = 0; from < text.size(); from += step) {
    pending.append(text.substr(from, step));
    const bool atEnd = from + step >= text.size();
    const std::size_t used = converter.Append(pending, atEnd, pieces);
    Require(used <= pending.size());
    Require(atEnd ? used == pending.size() : pending.size() - used <= converter.MaxHeldBack());
    pending.erase(0, used);
  }
  Require(pieces == whole);
  return 0;
}
