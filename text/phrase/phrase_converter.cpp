#include "phrase_converter.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A well-formed sequence of three bytes at p (which has three): neither
// overlong nor a surrogate, as Decode would take it.
inline bool DecodeThreeBytes(const unsigned char* p, char32_t& codePoint) {
  if ((p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
  codePoint = static_cast<char32_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
  return codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF);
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
// from the node one character shorter through an edge labelled with the next
// character. The nodes of first characters hang off the character table.
// The edges live in two open-addressing hash tables, those from a first
// character (the only ones most text meets) and the deeper ones, each small
// enough to stay in the processor's second-level cache; in front of the
// first, a bit set of 32 KB (two bits in one word for each pair) answers
// "no phrase goes on with this character" for most pairs of characters
// without touching it.
//
// An edge is one 64-bit word: parent node (20 bits), character (21 bits),
// whether the child ends a phrase and whether it has children (1 bit each),
// child node (20 bits). A walk reads nothing else until it has its phrase.
struct PhraseConverter::Tables {
  // A character's replacement in UTF-8, its bytes in memory order and its
  // length in the fourth byte, so that it is written with one four-byte
  // store; 0 when the replacement takes four bytes (see `wide`).
  using Utf8Entry = std::uint32_t;
  struct Character {
    Utf8Entry utf8;
    std::uint32_t node;  // the trie node of phrases that start with it, or 0
  };
  struct Value {
    std::uint32_t offset = 0;  // of the replacement in `replacements`
    std::uint32_t bytes = 0;
  };
  static constexpr int kNodeBits = 20, kPointBits = 21;
  static constexpr std::uint64_t kEndsPhrase = 1ull << (kNodeBits + 1), kHasChildren = 1ull << kNodeBits;
  static constexpr std::uint64_t kNodeMask = (1ull << kNodeBits) - 1;
  static constexpr int kFilterBits = 18;

  struct EdgeTable {
    std::vector<std::uint64_t> slots;
    std::uint64_t mask = 0;

    static std::uint64_t Hash(std::uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }
    void Reserve(std::size_t edges) {
      std::size_t size = 16;
      while (size < 2 * edges) size *= 2;
      slots.assign(size, 0);
      mask = size - 1;
    }
    // The edge word of the key (parent, character), or 0.
    std::uint64_t Find(std::uint64_t key) const {
      for (std::size_t slot = (Hash(key) >> 40) & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t edge = slots[slot];
        if (edge >> (kNodeBits + 2) == key || edge == 0) return edge;
      }
    }
  };

  std::vector<Character> bmp = std::vector<Character>(kBmpSize);
  std::vector<char32_t> bmpReplacement = std::vector<char32_t>(kBmpSize);
  struct Astral {
    char32_t point, replacement;
    std::uint32_t node;
  };
  std::vector<Astral> astral;  // the characters above the BMP that change or start phrases, sorted
  EdgeTable firstEdges, deeperEdges;
  std::vector<std::uint64_t> firstFilter = std::vector<std::uint64_t>((1u << kFilterBits) / 64);
  std::vector<Value> values = std::vector<Value>(1);  // by node; node 0 stands for none
  std::string replacements;
  std::size_t longestPhraseBytes = 0, longestPhrase = 0;

  static std::uint64_t Key(std::uint32_t node, char32_t point) { return static_cast<std::uint64_t>(node) << kPointBits | point; }
  // A pair sets two bits of one word of the bit set, chosen by its hash:
  // one load still answers, and half as many pairs get through by chance
  // as with one bit.
  struct FilterBits {
    std::size_t word;
    std::uint64_t bits;
  };
  static FilterBits FilterBitsOf(std::uint64_t key) {
    const std::uint64_t hash = EdgeTable::Hash(key);
    return {static_cast<std::size_t>(hash >> (64 - (kFilterBits - 6))), 1ull << (hash >> 40 & 63) | 1ull << (hash >> 46 & 63)};
  }
  bool MayFollow(std::uint64_t key) const {
    const FilterBits filter = FilterBitsOf(key);
    return (firstFilter[filter.word] & filter.bits) == filter.bits;
  }

  static Utf8Entry EntryOf(char32_t point) {
    if (point >= 0x10000) return 0;
    char bytes[4];
    bytes[3] = static_cast<char>(Encode(point, bytes) - bytes);
    Utf8Entry entry;
    std::memcpy(&entry, bytes, 4);
    return entry;
  }
  static std::size_t LengthOf(Utf8Entry entry) {
    return std::endian::native == std::endian::little ? entry >> 24 : entry & 0xFF;
  }

  const Astral* FindAstral(char32_t point) const {
    const auto found = std::lower_bound(astral.begin(), astral.end(), point,
                                        [](const Astral& entry, char32_t p) { return entry.point < p; });
    return found != astral.end() && found->point == point ? &*found : nullptr;
  }
  Character Lookup(char32_t point) const {
    if (point < kBmpSize) return bmp[point];
    const Astral* found = FindAstral(point);
    return found ? Character{EntryOf(found->replacement), found->node} : Character{0, 0};
  }
  char32_t Replacement(char32_t point) const {
    if (point < kBmpSize) return bmpReplacement[point];
    const Astral* found = FindAstral(point);
    return found ? found->replacement : point;
  }

  // Building.
  Astral& AstralEntry(char32_t point) {
    const auto found = std::lower_bound(astral.begin(), astral.end(), point,
                                        [](const Astral& entry, char32_t p) { return entry.point < p; });
    if (found != astral.end() && found->point == point) return *found;
    return *astral.insert(found, Astral{point, point, 0});
  }
  void SetReplacement(char32_t point, char32_t replacement) {
    if (point < kBmpSize) {
      bmpReplacement[point] = replacement;
      bmp[point].utf8 = EntryOf(replacement);
    } else {
      AstralEntry(point).replacement = replacement;
    }
  }
};

namespace {

using Tables = PhraseConverter::Tables;

constexpr std::size_t kCopyBlock = 16;

// Writes the replacement of phrase `node` at `out` in whole blocks (the
// replacements are padded for that) and returns the end of what it wrote.
inline char* WriteReplacement(const Tables& tables, std::uint32_t node, char* out) {
  const Tables::Value& found = tables.values[node];
  const char* from = tables.replacements.data() + found.offset;
  for (std::size_t copied = 0; copied < found.bytes; copied += kCopyBlock)
    std::memcpy(out + copied, from + copied, kCopyBlock);
  return out + found.bytes;
}

std::vector<std::pair<char32_t, char32_t>> Pairs(std::string_view table) {
  const std::vector<char32_t> points = CodePoints(table);
  std::vector<std::pair<char32_t, char32_t>> pairs;
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) pairs.emplace_back(points[i], points[i + 1]);
  return pairs;
}

struct Sources {
  std::string_view characters, phrases, variants;
  phrase_data::PhraseTableShape shape;
};

Sources SourcesOf(PhraseConversion conversion) {
  using namespace phrase_data;
  switch (conversion) {
    case PhraseConversion::Traditional:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, {}, kSimplifiedToTraditionalShape};
    case PhraseConversion::Taiwan:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kTaiwanVariants,
              kSimplifiedToTraditionalShape};
    case PhraseConversion::HongKong:
      return {kSimplifiedToTraditionalCharacters, kSimplifiedToTraditionalPhrases, kHongKongVariants,
              kSimplifiedToTraditionalShape};
    case PhraseConversion::Simplified:
      break;
  }
  return {kTraditionalToSimplifiedCharacters, kTraditionalToSimplifiedPhrases, {}, kTraditionalToSimplifiedShape};
}

// Building runs once per conversion, at its first use, and in the page that
// is a wait before the first result: so it is one pass over the phrases with
// a constant number of steps per character (no search of the variant or
// character tables per character), into tables sized once.
std::unique_ptr<const Tables> Build(PhraseConversion conversion) {
  auto tables = std::make_unique<Tables>();
  const Sources sources = SourcesOf(conversion);
  for (char32_t point = 0; point < kBmpSize; ++point) tables->SetReplacement(point, point);

  // The regional forms apply to what the first step gives, a phrase's
  // replacement or a character's, and to a character it leaves alone. A bit
  // per BMP character says whether it has one at all.
  const auto variants = Pairs(sources.variants);
  std::vector<std::uint64_t> hasVariant(kBmpSize / 64);
  for (const auto& [from, to] : variants)
    if (from < kBmpSize) hasVariant[from / 64] |= 1ull << (from % 64);
  const auto variant = [&](char32_t point) {
    if (point < kBmpSize && (hasVariant[point / 64] >> (point % 64) & 1) == 0) return point;
    for (const auto& [from, to] : variants)
      if (from == point) return to;
    return point;
  };
  for (const auto& [from, to] : variants) tables->SetReplacement(from, to);
  for (const auto& [from, to] : Pairs(sources.characters)) tables->SetReplacement(from, variant(to));

  // Phrases: "key" or "key\treplacement" with '.' for the character table's,
  // which the tables above now give (regional form included), each inserted
  // straight from its line into tables sized once from the table's shape.
  // The first edges get twice as many slots as there are phrases: sparse
  // enough that a pair which starts none is mostly told so by its first slot.
  const phrase_data::PhraseTableShape& shape = sources.shape;
  tables->firstEdges.Reserve(std::max(shape.phrases, shape.firstEdges));
  tables->deeperEdges.Reserve(shape.deeperEdges);
  // A node for each distinct beginning of a phrase; node 0 stands for none.
  tables->values.resize(1 + shape.starts + shape.firstEdges + shape.deeperEdges);
  // Four bytes at most for each character of a replacement, and the padding
  // of the block copies.
  tables->replacements.resize(4 * shape.keyCharacters + kCopyBlock);

  // The loop below works through plain pointers: its writes of replacement
  // bytes could otherwise alias every table's own fields and make each step
  // load them again.
  Tables::Character* const bmp = tables->bmp.data();
  Tables::Value* const values = tables->values.data();
  std::uint64_t* const filter = tables->firstFilter.data();
  struct Edges {
    std::uint64_t* slots;
    std::uint64_t mask;
    // The slot of the key: its edge, or the empty slot where it goes.
    std::uint64_t* Slot(std::uint64_t key) const {
      std::size_t slot = (Tables::EdgeTable::Hash(key) >> 40) & mask;
      while (slots[slot] != 0 && slots[slot] >> (Tables::kNodeBits + 2) != key) slot = (slot + 1) & mask;
      return &slots[slot];
    }
  };
  const Edges firstEdges{tables->firstEdges.slots.data(), tables->firstEdges.mask};
  const Edges deeperEdges{tables->deeperEdges.slots.data(), tables->deeperEdges.mask};
  std::uint32_t nodes = 1;
  std::size_t longestBytes = 0, longest = 0;
  char* const written = tables->replacements.data();
  char* w = written;
  const auto* p = reinterpret_cast<const unsigned char*>(sources.phrases.data());
  const auto* const end = p + sources.phrases.size();
  const auto decode = [](const unsigned char*& at, const unsigned char* limit) {
    char32_t point = 0;
    if (limit - at >= 3 && DecodeThreeBytes(at, point)) {
      at += 3;
    } else {
      at += Decode(at, limit, point);
    }
    return point;
  };
  while (p < end) {
    const auto* const lineEnd = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const auto* tab = static_cast<const unsigned char*>(std::memchr(p, '\t', static_cast<std::size_t>(lineEnd - p)));
    const auto* const keyEnd = tab ? tab : lineEnd;
    const auto* g = tab ? tab + 1 : lineEnd;
    longestBytes = std::max(longestBytes, static_cast<std::size_t>(keyEnd - p));
    std::uint32_t node = 0;
    std::size_t length = 0;
    char* const value = w;
    while (p < keyEnd) {
      const char32_t point = decode(p, keyEnd);
      const char32_t given = g < lineEnd ? decode(g, lineEnd) : U'.';
      const Tables::Utf8Entry entry = point < kBmpSize ? bmp[point].utf8 : 0;
      if (given != U'.') {
        w = Encode(variant(given), w);
      } else if (entry != 0) {
        std::memcpy(w, &entry, 4);
        w += Tables::LengthOf(entry);
      } else {
        w = Encode(tables->Replacement(point), w);
      }
      if (length++ == 0) {
        std::uint32_t& start = point < kBmpSize ? bmp[point].node : tables->AstralEntry(point).node;
        if (start == 0) start = nodes++;
        node = start;
        continue;
      }
      const std::uint64_t key = Tables::Key(node, point);
      std::uint64_t* edge = (length == 2 ? firstEdges : deeperEdges).Slot(key);
      if (*edge == 0) {
        *edge = key << (Tables::kNodeBits + 2) | nodes++;
        if (length == 2) {
          const Tables::FilterBits bits = Tables::FilterBitsOf(key);
          filter[bits.word] |= bits.bits;
        }
      }
      if (p < keyEnd) *edge |= Tables::kHasChildren;
      if (p == keyEnd) *edge |= Tables::kEndsPhrase;
      node = static_cast<std::uint32_t>(*edge & Tables::kNodeMask);
    }
    longest = std::max(longest, length);
    values[node] = {static_cast<std::uint32_t>(value - written), static_cast<std::uint32_t>(w - value)};
    p = lineEnd + 1;
  }
  tables->longestPhraseBytes = longestBytes;
  tables->longestPhrase = longest;
  // Phrases are copied in blocks of kCopyBlock bytes, which may read past
  // the last one: zeros.
  std::memset(w, 0, kCopyBlock);
  tables->replacements.resize(static_cast<std::size_t>(w - written) + kCopyBlock);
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

char32_t PhraseConverter::ConvertCodePoint(char32_t codePoint) const { return tables_->Replacement(codePoint); }

// The text goes in runs: ASCII, which no phrase holds, is copied eight bytes
// at a time; every other run, up to kRun characters, is first decoded and
// looked up whole (character, replacement, and, for the pairs that pass the
// bit set as they are decoded, the first trie edge: loads that do not wait
// for each other), then cut into phrases from the left, in as few passes
// over the run as that takes. A run cut
// at kRun characters gives up its last longestPhrase characters to the next
// run, so that no walk reaches past what is decoded.
std::size_t PhraseConverter::Append(std::string_view text, bool atEnd, std::string& out) const {
  const Tables& tables = *tables_;
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* p = begin;
  constexpr std::size_t kRun = 256;
  constexpr char32_t kIllFormedByte = 0xFFFFFFFF;
  // Output goes through a buffer on the stack, appended when nearly full:
  // the string is never filled ahead of what is written. A run writes at
  // most four bytes a character, and stores may reach four bytes further.
  // About 24 KB of stack in all: the page's module has 64 KB.
  constexpr std::size_t kBufferSize = 16384, kRoom = 4 * kRun + kCopyBlock + 8;
  char buffer[kBufferSize];
  char* o = buffer;
  const auto flush = [&] {
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    o = buffer;
  };
  const unsigned char* at[kRun + 1];
  char32_t points[kRun];
  Tables::Utf8Entry utf8[kRun];
  std::uint32_t nodes[kRun];
  std::uint64_t firstEdges[kRun];
  std::uint16_t listed[kRun];
  const auto emit = [&](std::size_t i) {
    if (utf8[i] != 0) {
      std::memcpy(o, &utf8[i], 4);
      o += Tables::LengthOf(utf8[i]);
    } else {  // a replacement of four bytes
      o = Encode(tables.Replacement(points[i]), o);
    }
  };

  while (p < end) {
    if (o > buffer + kBufferSize - kRoom) flush();
    if (*p < 0x80) {
      const unsigned char* run = p;
      const unsigned char* limit = std::min(end, p + (buffer + kBufferSize - o) - 8);
      for (std::uint64_t word; run + 8 <= limit; run += 8) {
        std::memcpy(&word, run, 8);
        if (const std::uint64_t high = word & 0x8080808080808080ull; high != 0) {
          if constexpr (std::endian::native == std::endian::little) {
            run += std::countr_zero(high) / 8;  // the first byte that is not ASCII
          }
          break;
        }
      }
      while (run < limit && *run < 0x80) ++run;
      std::memcpy(o, p, static_cast<std::size_t>(run - p));
      o += run - p;
      p = run;
      continue;
    }

    // A character that starts no phrase here is written at once, as the
    // character table gives it: one that starts none at all, or one that no
    // phrase goes on from with the character after it (the bit set or the
    // first edges say so, or that character is ASCII). Everything before it
    // is written, so nothing else can cover it. A phrase of two characters
    // that no longer phrase continues is written at once too. Only
    // well-formed three-byte characters go this way; the rest, a character
    // with a replacement of four bytes, and the first place where a longer
    // phrase may start, go to the run below.
    for (const char* const room = buffer + kBufferSize - kRoom; o < room && end - p >= 3;) {
      char32_t point;
      if (!DecodeThreeBytes(p, point)) break;
      const Tables::Character character = tables.bmp[point];
      if (character.node != 0) {
        if (end - p == 3) break;  // more text may follow: the run decides
        char32_t next;
        if (p[3] >= 0x80) {
          if (end - p < 6 || !DecodeThreeBytes(p + 3, next)) break;
          const std::uint64_t key = Tables::Key(character.node, next);
          if (tables.MayFollow(key)) {
            std::uint64_t edge = tables.firstEdges.Find(key);
            // Walk the trie as far as the text follows it; the last node
            // passed that ends a phrase is the longest phrase here.
            const unsigned char* r = p + 6;
            const unsigned char* matchEnd = nullptr;
            auto node = static_cast<std::uint32_t>(edge & Tables::kNodeMask);
            std::uint32_t match = 0;
            if (edge & Tables::kEndsPhrase) matchEnd = r, match = node;
            bool decided = true;
            while (edge & Tables::kHasChildren) {
              if (r == end) {  // an unfinished text may go on
                decided = atEnd;
                break;
              }
              if (*r < 0x80) break;  // ASCII ends every phrase
              char32_t following;
              if (end - r < 3 || !DecodeThreeBytes(r, following)) {  // the run decides
                decided = false;
                break;
              }
              edge = tables.deeperEdges.Find(Tables::Key(node, following));
              if (edge == 0) break;
              node = static_cast<std::uint32_t>(edge & Tables::kNodeMask);
              r += 3;
              if (edge & Tables::kEndsPhrase) matchEnd = r, match = node;
            }
            if (!decided) break;
            if (matchEnd != nullptr) {
              o = WriteReplacement(tables, match, o);
              p = matchEnd;
              continue;
            }
          }
        }
      }
      if (character.utf8 == 0) break;
      std::memcpy(o, &character.utf8, 4);
      o += Tables::LengthOf(character.utf8);
      p += 3;
    }
    if (p == end || *p < 0x80 || o > buffer + kBufferSize - kRoom) continue;

    // Decode and look up a run of other characters.
    std::size_t n = 0;
    const unsigned char* q = p;
    bool cutOff = false;  // the text ends inside a sequence that more text could finish
    // Each character decoded is paired with the one before it: where the
    // bit set says a phrase may start with the pair, the place is listed,
    // without a branch.
    std::size_t candidates = 0;
    const auto pairWithPrevious = [&] {
      if (n == 0) return;
      firstEdges[n - 1] = 0;
      const std::uint64_t key = Tables::Key(nodes[n - 1], points[n] & 0x1FFFFF);
      const bool may = nodes[n - 1] != 0 && points[n] != kIllFormedByte && tables.MayFollow(key);
      listed[candidates] = static_cast<std::uint16_t>(n - 1);
      candidates += may;
    };
    while (n < kRun && q < end && *q >= 0x80) {
      char32_t point;
      int length = 0;
      if (end - q >= 3) {
        if (DecodeThreeBytes(q, point)) {  // most of what is not ASCII here
          const Tables::Character character = tables.bmp[point];
          at[n] = q;
          points[n] = point;
          utf8[n] = character.utf8;
          nodes[n] = character.node;
          q += 3;
          pairWithPrevious();
          ++n;
          continue;
        }
      }
      length = Decode(q, end, point);
      if (length == kIncomplete) {
        if (!atEnd) {
          cutOff = true;
          break;
        }
        length = kIllFormed;
      }
      at[n] = q;
      if (length == kIllFormed) {  // the byte stays, and starts nothing
        points[n] = kIllFormedByte;
        const char bytes[4] = {static_cast<char>(*q), 0, 0, 1};
        std::memcpy(&utf8[n], bytes, 4);
        nodes[n] = 0;
        q += 1;
      } else {
        const Tables::Character character = tables.Lookup(point);
        points[n] = point;
        utf8[n] = character.utf8;
        nodes[n] = character.node;
        q += length;
      }
      pairWithPrevious();
      ++n;
    }
    at[n] = q;
    // The first edges of the listed places: fetched together, so that the
    // loads overlap, then looked up.
    if (n > 0) firstEdges[n - 1] = 0;
    for (std::size_t c = 0; c < candidates; ++c) {
      const std::size_t i = listed[c];
      const std::uint64_t key = Tables::Key(nodes[i], points[i + 1]);
      __builtin_prefetch(&tables.firstEdges.slots[(Tables::EdgeTable::Hash(key) >> 40) & tables.firstEdges.mask]);
    }
    for (std::size_t c = 0; c < candidates; ++c) {
      const std::size_t i = listed[c];
      const std::uint64_t edge = tables.firstEdges.Find(Tables::Key(nodes[i], points[i + 1]));
      firstEdges[i] = edge;
      if (edge & Tables::kHasChildren && i + 2 < n) {
        const std::uint64_t key = Tables::Key(static_cast<std::uint32_t>(edge & Tables::kNodeMask), points[i + 2]);
        __builtin_prefetch(&tables.deeperEdges.slots[(Tables::EdgeTable::Hash(key) >> 40) & tables.deeperEdges.mask]);
      }
    }
    // Where the text may go on past the run: a run cut at kRun characters,
    // or the end of an unfinished text. An ASCII byte ends every phrase.
    const bool runCut = n == kRun && q < end && *q >= 0x80;
    const bool mayGoOn = !atEnd && (q == end || cutOff);
    const std::size_t limit = runCut ? n - tables.longestPhrase : n;

    // The last character of an unfinished text may start a phrase that the
    // next text finishes.
    const std::size_t lastUndecided = mayGoOn && n > 0 && nodes[n - 1] != 0 ? n - 1 : kRun;
    std::size_t i = 0;
    bool undecided = false;
    while (i < limit) {
      std::uint64_t edge = firstEdges[i];
      if (edge == 0) {
        if (i == lastUndecided) {
          undecided = true;
          break;
        }
        emit(i++);
        continue;
      }
      // Walk the trie as far as the run follows it; the last node passed
      // that ends a phrase is the longest phrase here.
      std::size_t j = i + 2, matchEnd = 0;
      auto node = static_cast<std::uint32_t>(edge & Tables::kNodeMask);
      std::uint32_t match = 0;
      if (edge & Tables::kEndsPhrase) matchEnd = j, match = node;
      while (edge & Tables::kHasChildren) {
        if (j == n) {
          undecided = mayGoOn;
          break;
        }
        if (points[j] == kIllFormedByte) break;
        edge = tables.deeperEdges.Find(Tables::Key(node, points[j]));
        if (edge == 0) break;
        node = static_cast<std::uint32_t>(edge & Tables::kNodeMask);
        ++j;
        if (edge & Tables::kEndsPhrase) matchEnd = j, match = node;
      }
      if (undecided) break;
      if (matchEnd != 0) {
        o = WriteReplacement(tables, match, o);
        i = matchEnd;
      } else {
        emit(i++);
      }
    }
    p = at[i];
    if (undecided || (cutOff && i == n)) break;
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
