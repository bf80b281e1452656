#include "phrase_converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "generated/phrase_tables.h"

namespace vantrelle::phrase {
namespace {

constexpr char32_t kBmpSize = 0x10000;

// What Decode says besides a length.
constexpr int kIllFormed = 0;
constexpr int kIncomplete = -1;  // a well-formed beginning that the text cuts off

// Decodes the UTF-8 sequence at p (p < end): its length, or kIllFormed when
// the bytes at p start no well-formed sequence, or kIncomplete when they
// start one that `end` cuts. Well-formed as in FindInvalidUtf8: no overlong
// form, no surrogate, nothing above U+10FFFF.
inline int Decode(const unsigned char* p, const unsigned char* end, char32_t& codePoint) {
  const unsigned lead = p[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  int length;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0xC2) return kIllFormed;
  if (lead < 0xE0) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead < 0xF0) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kIllFormed;
  }
  for (int i = 1; i < length; ++i) {
    if (p + i == end) return kIncomplete;
    const unsigned byte = p[i];
    if (i == 1 ? byte < low || byte > high : (byte & 0xC0) != 0x80) return kIllFormed;
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  return length;
}

inline char* Encode(char32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    *out++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *out++ = static_cast<char>(0xC0 | codePoint >> 6);
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *out++ = static_cast<char>(0xE0 | codePoint >> 12);
    *out++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | codePoint >> 18);
    *out++ = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// The code points of generated text, which is well-formed.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t point = 0;
    p += Decode(p, end, point);
    points.push_back(point);
  }
  return points;
}

}  // namespace

// The phrases form a trie: a node for every beginning of a phrase, reached
// from the node of one character shorter through an edge labelled with the
// next character. The nodes of first characters hang off the character
// table; the other edges live in one open-addressing hash table.
struct PhraseConverter::Tables {
  struct Character {
    char32_t replacement;
    std::uint32_t node;  // the trie node of phrases that start with it, or 0
  };
  struct Node {
    std::uint32_t value = 0;       // offset of the replacement in `values`
    std::uint8_t valueBytes = 0;   // 0: no phrase ends here
    bool hasChildren = false;
  };

  std::vector<Character> bmp = std::vector<Character>(kBmpSize);
  std::vector<std::pair<char32_t, Character>> astral;  // sorted by code point
  // An edge: parent node (20 bits), character (21 bits), child node (20 bits).
  std::vector<std::uint64_t> edges;
  std::uint64_t edgeMask = 0;
  std::vector<Node> nodes = std::vector<Node>(1);  // node 0 stands for none
  std::string values;
  std::size_t longestPhraseBytes = 0;

  static constexpr int kNodeBits = 20, kPointBits = 21;

  static std::size_t Slot(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40); }

  Character Lookup(char32_t point) const {
    if (point < kBmpSize) return bmp[point];
    const auto found = std::lower_bound(astral.begin(), astral.end(), point,
                                        [](const auto& entry, char32_t p) { return entry.first < p; });
    return found != astral.end() && found->first == point ? found->second : Character{point, 0};
  }
  Character& Entry(char32_t point) {
    if (point < kBmpSize) return bmp[point];
    const auto found = std::lower_bound(astral.begin(), astral.end(), point,
                                        [](const auto& entry, char32_t p) { return entry.first < p; });
    if (found != astral.end() && found->first == point) return found->second;
    return astral.insert(found, {point, Character{point, 0}})->second;
  }

  std::uint32_t Child(std::uint32_t node, char32_t point) const {
    const std::uint64_t key = static_cast<std::uint64_t>(node) << kPointBits | point;
    for (std::size_t slot = Slot(key) & edgeMask;; slot = (slot + 1) & edgeMask) {
      const std::uint64_t edge = edges[slot];
      if (edge == 0) return 0;
      if (edge >> kNodeBits == key) return static_cast<std::uint32_t>(edge & ((1u << kNodeBits) - 1));
    }
  }
  std::uint32_t AddChild(std::uint32_t node, char32_t point) {
    if (const std::uint32_t child = Child(node, point)) return child;
    const std::uint64_t key = static_cast<std::uint64_t>(node) << kPointBits | point;
    std::size_t slot = Slot(key) & edgeMask;
    while (edges[slot] != 0) slot = (slot + 1) & edgeMask;
    const auto child = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back();
    nodes[node].hasChildren = true;
    edges[slot] = key << kNodeBits | child;
    return child;
  }
};

namespace {

using Tables = PhraseConverter::Tables;

std::vector<std::pair<char32_t, char32_t>> Pairs(std::string_view table) {
  const std::vector<char32_t> points = CodePoints(table);
  std::vector<std::pair<char32_t, char32_t>> pairs;
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) pairs.emplace_back(points[i], points[i + 1]);
  return pairs;
}

struct Sources {
  std::string_view characters, phrases, variants;
};

Sources SourcesOf(PhraseConversion conversion) {
  using namespace phrase_data;
  switch (conversion) {
    case PhraseConversion::Traditional:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, {}};
    case PhraseConversion::Taiwan:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kTaiwanVariants};
    case PhraseConversion::HongKong:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kHongKongVariants};
    case PhraseConversion::Simplified:
      break;
  }
  return {kTraditionalToSimplifiedCharacters, kTraditionalToSimplifiedPhrases, {}};
}

std::unique_ptr<const Tables> Build(PhraseConversion conversion) {
  auto tables = std::make_unique<Tables>();
  const Sources sources = SourcesOf(conversion);
  for (char32_t point = 0; point < kBmpSize; ++point) tables->bmp[point] = {point, 0};

  // The regional forms apply to what the first step gives, a phrase's
  // replacement or a character's, and to a character it leaves alone.
  const auto variants = Pairs(sources.variants);
  const auto variant = [&](char32_t point) {
    for (const auto& [from, to] : variants)
      if (from == point) return to;
    return point;
  };
  std::vector<std::pair<char32_t, char32_t>> base = Pairs(sources.characters);
  const auto baseOf = [&](char32_t point) {
    const auto found = std::lower_bound(base.begin(), base.end(), std::pair<char32_t, char32_t>{point, 0});
    return found != base.end() && found->first == point ? found->second : point;
  };
  for (const auto& [from, to] : variants) tables->Entry(from).replacement = to;
  for (const auto& [from, to] : base) tables->Entry(from).replacement = variant(to);

  // Phrases: "key" or "key\treplacement" with '.' for the character table's.
  std::size_t keyPoints = 0;
  for (const char c : sources.phrases) keyPoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::size_t slots = 1;
  while (slots < 2 * keyPoints) slots *= 2;
  tables->edges.assign(slots, 0);
  tables->edgeMask = slots - 1;
  std::string_view rest = sources.phrases;
  char buffer[4];
  while (!rest.empty()) {
    const std::size_t lineEnd = rest.find('\n');
    const std::string_view line = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 1);
    const std::size_t tab = line.find('\t');
    const std::vector<char32_t> key = CodePoints(line.substr(0, tab));
    const std::vector<char32_t> given =
        tab == std::string_view::npos ? std::vector<char32_t>(key.size(), U'.') : CodePoints(line.substr(tab + 1));
    std::uint32_t node = tables->Entry(key[0]).node;
    if (node == 0) {
      node = static_cast<std::uint32_t>(tables->nodes.size());
      tables->nodes.emplace_back();
      tables->Entry(key[0]).node = node;
    }
    for (std::size_t i = 1; i < key.size(); ++i) node = tables->AddChild(node, key[i]);
    Tables::Node& end = tables->nodes[node];
    end.value = static_cast<std::uint32_t>(tables->values.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
      const char32_t point = variant(given[i] == U'.' ? baseOf(key[i]) : given[i]);
      tables->values.append(buffer, static_cast<std::size_t>(Encode(point, buffer) - buffer));
    }
    end.valueBytes = static_cast<std::uint8_t>(tables->values.size() - end.value);
    tables->longestPhraseBytes = std::max(tables->longestPhraseBytes, line.substr(0, tab).size());
  }
  return tables;
}

}  // namespace

PhraseConverter::PhraseConverter(std::unique_ptr<const Tables> tables) : tables_(std::move(tables)) {}
PhraseConverter::~PhraseConverter() = default;

const PhraseConverter& PhraseConverter::Get(PhraseConversion conversion) {
  static std::once_flag once[4];
  static std::unique_ptr<PhraseConverter> converters[4];
  const auto index = static_cast<std::size_t>(conversion);
  std::call_once(once[index], [&] { converters[index] = std::make_unique<PhraseConverter>(Build(conversion)); });
  return *converters[index];
}

std::size_t PhraseConverter::MaxHeldBack() const { return tables_->longestPhraseBytes + 3; }

char32_t PhraseConverter::ConvertCodePoint(char32_t codePoint) const {
  return tables_->Lookup(codePoint).replacement;
}

std::size_t PhraseConverter::Append(std::string_view text, bool atEnd, std::string& out) const {
  const Tables& tables = *tables_;
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* p = begin;
  // Output goes through a buffer on the stack, appended when nearly full:
  // the string is never filled ahead of what is written.
  constexpr std::size_t kBufferSize = 16384, kRoom = 256;
  char buffer[kBufferSize];
  char* o = buffer;
  const auto flush = [&] {
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    o = buffer;
  };
  while (p < end) {
    if (o > buffer + kBufferSize - kRoom) flush();
    if (*p < 0x80) {  // a run of ASCII, copied as it is
      const auto* run = p;
      const auto* limit = std::min(end, p + (buffer + kBufferSize - o));
      while (run < limit && *run < 0x80) ++run;
      std::memcpy(o, p, static_cast<std::size_t>(run - p));
      o += run - p;
      p = run;
      continue;
    }
    char32_t point;
    const int length = Decode(p, end, point);
    if (length == kIncomplete && !atEnd) break;
    if (length <= 0) {  // ill-formed: the byte stays, and starts nothing
      *o++ = static_cast<char>(*p++);
      continue;
    }
    const Tables::Character character = tables.Lookup(point);
    if (character.node != 0) {
      // Walk the trie as far as the text follows it; the last node passed
      // that ends a phrase is the longest phrase here.
      std::uint32_t node = character.node;
      const unsigned char* q = p + length;
      const unsigned char* matchEnd = nullptr;
      std::uint32_t match = 0;
      bool undecided = false;
      while (tables.nodes[node].hasChildren) {
        char32_t next;
        const int nextLength = q < end ? Decode(q, end, next) : kIncomplete;
        if (nextLength == kIncomplete) {
          undecided = !atEnd;
          break;
        }
        if (nextLength == kIllFormed) break;
        node = tables.Child(node, next);
        if (node == 0) break;
        q += nextLength;
        if (tables.nodes[node].valueBytes != 0) {
          matchEnd = q;
          match = node;
        }
      }
      if (undecided) break;
      if (matchEnd != nullptr) {
        const Tables::Node& found = tables.nodes[match];
        std::memcpy(o, tables.values.data() + found.value, found.valueBytes);
        o += found.valueBytes;
        p = matchEnd;
        continue;
      }
    }
    o = Encode(character.replacement, o);
    p += length;
  }
  flush();
  return static_cast<std::size_t>(p - begin);
}

std::string PhraseConverter::Convert(std::string_view text) const {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  Append(text, true, out);
  return out;
}

}  // namespace vantrelle::phrase
